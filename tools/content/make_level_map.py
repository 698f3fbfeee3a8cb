#!/usr/bin/env python3
"""Writes content/scenes/LevelProgression.json: 48 level markers and 3 markers past the last level
along a winding road, the camera rig, the drag pad and the map's screens. Run it from the project
folder after changing the layout; the scene file is what the game reads.

  make_level_map.py                      the game's map
  make_level_map.py --fixture OUT.json   the same map with its materials written inline, for test
                                         content folders that have no materials of their own"""
import json
import math
import sys

LEVELS = 48
EXTRA = 3
SPACING = 2.4   # vertical distance between markers
TOP = -2.0      # height of level 1's marker
SWING = 2.6     # sideways swing of the road

INK = [0.17, 0.17, 0.21, 1]
WHITE = [1, 1, 1, 1]
PRIMARY = [0.24, 0.55, 1.0, 1]
SECONDARY = [1.0, 0.49, 0.73, 1]
PANEL = [1, 1, 1, 0.92]
PROGRESS = [0.15, 0.89, 0.44, 1]


def mat(color, **extra):
    m = {"shader": "Standard", "color": color}
    m.update(extra)
    return m


def marker_pos(n):
    return [round(SWING * math.sin((n - 1) * 0.8), 3), round(TOP - SPACING * (n - 1), 3), 0]


def cube(name, pos, scale, material, rot=None, children=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": [material]}]}
    if rot:
        o["rotation"] = rot
    if children:
        o["children"] = children
    return o


def marker(n):
    path = "Markers/Level %d" % n
    stars = []
    for i, (x, y) in enumerate([(-0.5, 0.95), (0, 1.12), (0.5, 0.95)]):
        stars.append({"name": "Star", "position": [x, y, -0.15], "rotation": [90, 0, 0], "scale": [0.5, 0.05, 0.5],
                      "components": [{"type": "MeshRenderer", "mesh": {"generator": "Cylinder", "segments": 5},
                                      "materials": ["Coin"]}]})
    star_refs = [{"ref": path + "/Star"}] + [{"ref": path + "/Star#%d" % i} for i in (2, 3)]
    # The shackle: two posts and a bar over the body, in the body's own units.
    shackle = [cube("Post", [-0.32, 0.75, 0], [0.16, 0.8, 0.5], "Steel"),
               cube("Post", [0.32, 0.75, 0], [0.16, 0.8, 0.5], "Steel"),
               cube("Bar", [0, 1.1, 0], [0.8, 0.16, 0.5], "Steel")]
    return {
        "name": "Level %d" % n, "position": marker_pos(n),
        "components": [
            {"type": "BoxCollider", "size": [1.9, 1.9, 0.4]},
            {"type": "LP_PointerScript", "locationPic": {"ref": path + "/Pic"},
             "locationLevelNumber": {"ref": path + "/Number"}, "completeStamp": {"ref": path + "/Stamp"},
             "lockImg": {"ref": path + "/Lock"}, "unLockImg": {"ref": path + "/Unlock"}, "stars": star_refs},
        ],
        "children": [
            {"name": "Pic", "rotation": [90, 0, 0], "scale": [1.6, 0.08, 1.6],
             "components": [{"type": "MeshRenderer", "mesh": {"generator": "Cylinder", "segments": 24},
                             "materials": [mat([0.84, 0.82, 1.0, 1])]}]},
            {"name": "Number", "position": [0, 0.02, -0.12],
             "components": [{"type": "TextMesh", "text": str(n), "color": INK, "characterSize": 0.1, "fontSize": 60,
                             "fontStyle": "Bold", "anchor": "MiddleCenter", "alignment": "Center"}]},
            {"name": "Stamp", "position": [0.3, -0.62, -0.2], "rotation": [0, 0, 12],
             "components": [{"type": "MeshRenderer",
                             "mesh": {"generator": "RoundedPanel", "width": 1.2, "height": 0.4, "depth": 0.06,
                                      "radius": 0.12},
                             "materials": [mat(PROGRESS)]}],
             "children": [{"name": "Label", "position": [0, 0, -0.05],
                           "components": [{"type": "TextMesh", "text": "DONE", "color": WHITE, "characterSize": 0.1,
                                           "fontSize": 28, "fontStyle": "Bold", "anchor": "MiddleCenter",
                                           "alignment": "Center"}]}]},
            cube("Lock", [0.62, -0.6, -0.25], [0.5, 0.4, 0.14], "Steel", children=shackle),
            {"name": "Unlock", "position": [0.62, -0.45, -0.3], "scale": [0.42, 0.34, 0.14],
             "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": [
                 {"shader": "Standard", "color": [0.37, 0.40, 0.48, 1],
                  "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}, "keywords": ["_ALPHABLEND_ON"],
                  "renderQueue": 3000}]}]},
        ] + stars,
    }


def road():
    parts = []
    for n in range(1, LEVELS + EXTRA):
        a, b = marker_pos(n), marker_pos(n + 1)
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(dy, dx))
        mid = [round((a[0] + b[0]) / 2, 3), round((a[1] + b[1]) / 2, 3), 0.25]
        parts.append(cube("Road", mid, [round(length, 3), 0.75, 0.1], "Track", rot=[0, 0, round(angle, 2)]))
        edge = [round(mid[0], 3), round(mid[1], 3), 0.3]
        parts.append(cube("Edge", edge, [round(length, 3), 0.95, 0.1], "TrackEdge", rot=[0, 0, round(angle, 2)]))
    return {"name": "Road", "children": parts}


def rect(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(t, size, color, bold=True):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": "MiddleCenter",
         "raycastTarget": False}
    if bold:
        c["fontStyle"] = "Bold"
    return c


def fill(name, components, children=None):
    o = {"name": name, "components": [rect((0, 0), (1, 1), (0, 0), (0, 0))] + components}
    if children:
        o["children"] = children
    return o


def button(name, label, anchor, pos, size, color, method, pivot=(0.5, 0.5)):
    return {"name": name, "components": [
        rect(anchor, anchor, pos, size, pivot),
        {"type": "Image", "color": color, "raycastTarget": True},
        {"type": "Button", "onClick": [{"target": {"ref": "Map"}, "component": "LevelProgressionHandler",
                                        "method": method}]}],
        "children": [fill("Label", [text(label, 40, WHITE)])]}


def ui():
    dialog = {"name": "Locked Dialog", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                      {"type": "Image", "color": [0.17, 0.17, 0.21, 0.6],
                                                       "raycastTarget": True}],
              "children": [{"name": "Card", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 420)),
                                                           {"type": "Image", "color": PANEL, "raycastTarget": True}],
                            "children": [
                                {"name": "Title", "components": [rect((0.5, 1), (0.5, 1), (0, -40), (540, 80), (0.5, 1)),
                                                                 text("LEVEL LOCKED", 56, INK)]},
                                {"name": "Message", "components": [rect((0.5, 1), (0.5, 1), (0, -140), (520, 120), (0.5, 1)),
                                                                   text("Win the levels before this one to open it.", 34, INK, False)]},
                                button("OK", "OK", (0.5, 0), (0, 40), (260, 100), PRIMARY, "turnOffDialog", (0.5, 0)),
                            ]}]}
    splash = fill("Splash", [{"type": "Image", "color": PRIMARY, "raycastTarget": True}], [
        {"name": "Title", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 80), (640, 140)), text("HOLDRUN", 110, WHITE)]},
        {"name": "Loading", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -60), (640, 60)), text("Loading...", 40, WHITE, False)]},
    ])
    heading = {"name": "Heading", "components": [rect((1, 1), (1, 1), (-24, -24), (380, 90), (1, 1)),
                                                 {"type": "Image", "color": PANEL, "raycastTarget": False}],
               "children": [fill("Label", [text("LEVEL MAP", 48, INK)])]}
    return {"name": "UI", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "referenceResolution": [720, 1280],
         "matchWidthOrHeight": 0.5}],
        "children": [heading,
                     button("Back", "BACK", (0, 1), (24, -24), (200, 90), SECONDARY, "backButtonPressed", (0, 1)),
                     dialog, splash]}


def scene():
    markers = [marker(n) for n in range(1, LEVELS + EXTRA + 1)]
    bottom = TOP - SPACING * (LEVELS + EXTRA)
    return {"name": "LevelProgression", "objects": [
        {"name": "Map", "components": [{
            "type": "LevelProgressionHandler", "camHolder": {"ref": "CamRig"},
            "mainCamTransform": {"ref": "CamRig/Main Camera"},
            "LP_Pointers": [{"ref": "Markers/Level %d" % n} for n in range(1, LEVELS + 1)],
            "extra_LP_Pointers": [{"ref": "Markers/Level %d" % n} for n in range(LEVELS + 1, LEVELS + EXTRA + 1)],
            "unlockedLevelPic": mat(PROGRESS), "lockedLevelPic": mat([0.84, 0.82, 1.0, 1]),
            "splashScreen": {"ref": "UI/Splash"}, "touchPad": {"ref": "TouchPad"},
            "backButton": {"ref": "UI/Back"}, "popLockedDialog": {"ref": "UI/Locked Dialog"},
            "initYValue": 0}]},
        {"name": "CamRig", "position": [0, 0, -16], "children": [
            {"name": "Main Camera", "components": [
                {"type": "Camera", "fieldOfView": 60, "clearFlags": "Skybox", "farClipPlane": 300}]}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": [1.0, 0.96, 0.88, 1], "intensity": 1.1}]},
        cube("Board", [0, (TOP + bottom) / 2, 0.6], [16, abs(bottom - TOP) + 40, 0.2], "Ground"),
        road(),
        {"name": "TouchPad", "position": [0, (TOP + bottom) / 2, 0.4], "components": [
            {"type": "BoxCollider", "size": [40, abs(bottom - TOP) + 60, 0.1]},
            {"type": "TouchpadHorizontal", "speed": 1.5}]},
        {"name": "Markers", "children": markers},
        ui(),
    ]}


def inline_materials(node):
    """Replaces every material name with the content file's description."""
    if isinstance(node, dict):
        for k, v in node.items():
            if k == "materials":
                node[k] = [json.load(open("content/materials/%s.json" % m)) if isinstance(m, str) else m for m in v]
            else:
                inline_materials(v)
    elif isinstance(node, list):
        for v in node:
            inline_materials(v)


if len(sys.argv) == 3 and sys.argv[1] == "--fixture":
    s = scene()
    inline_materials(s)
    with open(sys.argv[2], "w") as f:
        json.dump(s, f, separators=(",", ":"))
        f.write("\n")
else:
    with open("content/scenes/LevelProgression.json", "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
