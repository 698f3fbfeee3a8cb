#!/usr/bin/env python3
"""Writes the first level scenes, content/scenes/Level1.json .. Level3.json: a curving track with its
waypoint path, the group's spawn points, timed traps (the trap prefabs) each before a stop point,
the finish with its end places, the race controller with the pedal, and the level manager. The
levels grow in length, group size, stop points and traps. Run it from the project folder; the
scene files are what the game reads."""
import json
import math

LEVELS = {
    1: {"racers": 4, "waypoints": 10, "swing": 3.0, "wave": 0.045, "stops": [3, 6],
        "traps": [("Trap1", 1.9), ("Trap3", 4.7)]},
    2: {"racers": 5, "waypoints": 13, "swing": 4.0, "wave": 0.055, "stops": [3, 6, 9],
        "traps": [("Trap1", 1.9), ("Trap6", 4.7), ("Trap7", 7.7)]},
    3: {"racers": 6, "waypoints": 16, "swing": 5.0, "wave": 0.06, "stops": [3, 6, 9, 12],
        "traps": [("Trap3", 1.9), ("Trap8", 4.7), ("Trap10", 7.7), ("Trap13", 10.7)]},
}
STEP = 10  # metres between waypoints along +Z

# The group's formation at the start, front runner first (the race controller places them).
SPAWNS = {
    4: [(-0.073, 6.3), (2.966, 3.15), (-3.034, 3.15), (0.0, 0.0)],
    5: [(-0.073, 6.3), (3.706, 3.78), (-3.794, 3.78), (3.74, 1.575), (0.0, 0.0)],
    6: [(-0.073, 6.3), (3.706, 3.78), (-3.794, 3.78), (3.74, 1.575), (-3.76, 1.575), (0.0, 0.0)],
}


def r(v):
    return round(v, 3)


def path_points(spec):
    return [(r(spec["swing"] * math.sin(i * STEP * spec["wave"])), i * STEP) for i in range(spec["waypoints"])]


def catmull(p0, p1, p2, p3, t):
    return tuple(0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (-a + 3 * b - 3 * c + d) * t ** 3)
                 for a, b, c, d in zip(p0, p1, p2, p3))


def curve(points, per_section=2):
    pts = [points[0]] + points + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        for k in range(per_section):
            out.append(catmull(pts[i - 1], pts[i], pts[i + 1], pts[i + 2], k / per_section))
    out.append(points[-1])
    return out


def heading(a, b):
    return r(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])))


def box(x, y, z, material):
    return {"type": "MeshRenderer", "mesh": {"generator": "Cube", "x": x, "y": y, "z": z}, "materials": [material]}


def level(n, spec):
    wps = path_points(spec)
    end_z = wps[-1][1]
    track = []
    samples = curve(wps)
    for i in range(len(samples) - 1):
        a, b = samples[i], samples[i + 1]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        track.append({"name": "Piece%d" % i, "position": [r((a[0] + b[0]) / 2), -0.01, r((a[1] + b[1]) / 2)],
                      "rotation": [0, heading(a, b), 0], "components": [box(6, 0.02, r(length + 0.6), "Track")]})
    stops = []
    for k, w in enumerate(spec["stops"]):
        p, q = wps[w], wps[w + 1]
        stops.append({"name": "Stop%d" % (k + 1), "tag": "stop", "layer": 2, "position": [p[0], 0, r(p[1] - 0.3)],
                      "rotation": [0, heading(p, q), 0],
                      "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [10, 3, 1]},
                                     box(6, 0.03, 0.4, "TrackEdge")]})
    traps = []
    for k, (prefab, at) in enumerate(spec["traps"]):
        i = int(at)
        p, q = wps[i], wps[i + 1]
        f = at - i
        traps.append({"prefab": prefab, "name": "Trap%d" % (k + 1),
                      "position": [r(p[0] + f * (q[0] - p[0])), 0, r(p[1] + f * (q[1] - p[1]))],
                      "rotation": [0, heading(p, q), 0]})
    fin_a, fin_b = wps[-3], wps[-2]
    finish = (r(fin_a[0] + 0.65 * (fin_b[0] - fin_a[0])), r(fin_a[1] + 0.65 * STEP))
    racers = spec["racers"]
    ends = [{"name": "End%d" % (i + 1), "position": [r(finish[0] + 2.2 * (i - (racers - 1) / 2)), 0,
                                                      r(finish[1] + 7.2 + 1.5 * (i % 2))]} for i in range(racers)]
    spawns = [{"name": "Spawn%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(SPAWNS[racers])]
    extra = (end_z - 90) * 0.35
    return {"name": "Level%d" % n, "objects": [
        {"name": "CameraRig", "position": [1, r(36 + extra), r(-18 - extra * 0.6)], "children": [
            {"name": "Main Camera", "tag": "MainCamera", "rotation": [47, 0, 0], "components": [
                {"type": "Camera", "fieldOfView": 58, "nearClipPlane": 0.3, "farClipPlane": 300, "clearFlags": "Skybox"}]}]},
        {"name": "Sun", "position": [0, 10, 0], "rotation": [50, 30, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 1.1}]},
        {"name": "Ground", "position": [0, -0.02, r(end_z / 2)], "components": [
            {"type": "BoxCollider", "center": [0, -0.48, 0], "size": [80, 1, end_z + 90]},
            {"type": "MeshRenderer", "mesh": {"generator": "Plane", "width": 160, "depth": end_z + 170, "subdivisions": 4},
             "materials": ["Ground"]}]},
        {"name": "Track", "children": track},
        {"name": "Path", "children": [{"name": "WP%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(wps)]},
        {"name": "Spawns", "children": spawns},
    ] + traps + stops + [
        {"name": "EndPoints", "children": ends},
        # Where the race camera turns to at the finish: over the racers' resting places.
        {"name": "FinishCam", "tag": "FinishCam", "position": [finish[0], 1.5, r(finish[1] + 8)]},
        {"name": "Finish", "tag": "FinishPoint", "layer": 2, "position": [finish[0], 0, finish[1]],
         "rotation": [0, heading(fin_a, fin_b), 0], "components": [
             {"type": "BoxCollider", "isTrigger": True, "center": [0, 2.0, 0], "size": [12, 4, 1]},
             {"type": "FinishPointScript", "endPoints": [{"ref": "EndPoints/End%d" % (i + 1)} for i in range(racers)]},
             box(6, 0.03, 0.4, "PropPink")],
         "children": [
             {"name": "PostLeft", "position": [-3.6, 1.5, 0], "components": [box(0.3, 3, 0.3, "Steel")]},
             {"name": "PostRight", "position": [3.6, 1.5, 0], "components": [box(0.3, 3, 0.3, "Steel")]},
             {"name": "Banner", "position": [0, 3.1, 0], "components": [box(7.5, 0.5, 0.2, "PropPink")]}]},
        {"name": "Race", "components": [{
            "type": "TweenController", "totalNumberOfPlayers": racers, "lookAtCube": {"prefab": "LookTarget"},
            "oppTemplate": {"prefab": "Racer"}, "touchpad": {"ref": "Canvas/Pedal"},
            "waypoints": [{"ref": "Path/WP%d" % i} for i in range(len(wps))], "oppCars": [{} for _ in range(racers)],
            "spawnPoints": [{"ref": "Spawns/Spawn%d" % i} for i in range(racers)]}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"},
                                          {"type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5}],
         "children": [{"name": "Pedal", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
              "anchoredPosition": [0, 24], "sizeDelta": [-48, 180]},
             {"type": "Image", "color": [1, 1, 1, 0.35]}, {"type": "TouchpadController"},
             {"type": "EventTrigger", "keyboardHoldTarget": True, "triggers": [
                 {"eventID": "PointerDown", "callback": [
                     {"target": {"ref": "Canvas/Pedal"}, "component": "TouchpadController", "method": "touchPadDown"},
                     {"target": {"ref": "Race"}, "component": "TweenController", "method": "startEffect"},
                     {"target": {"ref": "Race"}, "component": "TweenController", "method": "beginRace"}]},
                 {"eventID": "PointerUp", "callback": [
                     {"target": {"ref": "Canvas/Pedal"}, "component": "TouchpadController", "method": "touchPadUp"}]}]}],
             "children": [{"name": "Label", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "Text", "text": "HOLD TO RUN", "fontSize": 44, "fontStyle": "Bold", "alignment": "MiddleCenter",
                  "color": [1, 1, 1, 1], "raycastTarget": False},
                 {"type": "Outline", "effectColor": [0.17, 0.17, 0.21, 0.6], "effectDistance": [2, -2]}]}]}]},
    ]}


for n, spec in LEVELS.items():
    with open("content/scenes/Level%d.json" % n, "w") as f:
        json.dump(level(n, spec), f, indent=1)
        f.write("\n")
