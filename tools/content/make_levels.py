#!/usr/bin/env python3
"""Writes the level scenes content/scenes/Level1.json .. Level48.json from the course descriptions
in content/courses/levels.json: a curving track with its waypoint path, the group's spawn points,
timed traps (the trap prefabs), cutters and loose obstacles, action triggers with their geometry,
stop points, the finish with its end places and the finish camera's marker, the race camera on
its camera path, the set pieces and pickups of the level's slots (a ship or gunmen at the finish, a
drone attack, coins, a slow-motion or drift zone on a stretch, props), the race controller with the
pedal, the blast sensor that rides with the group, and the level manager. Run it from the project
folder; the scene files are what the game reads. `--check` writes nothing and lists the scenes that
differ from the descriptions (exit 1 when any does); `--out DIR` writes the scenes into DIR instead."""
import argparse
import json
import math
import os
import sys

COURSES = "content/courses/levels.json"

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


# Which prefab carries each action's geometry, and the action trigger's settings beyond its action.
# "ahead": the waypoint pair after the trigger guides the move; "around": the pair it lies between.
ACTIONS = {
    "RunState": ("ActionZone", {}), "StepUp": ("ActionStepUp", {}), "Jump": ("ActionGapJump", {}),
    "VaultJump": ("ActionVault", {}), "VaultJump2": ("ActionVault", {}), "VaultJump3": ("ActionVault", {}),
    "jumpOver": ("ActionSlide", {"waypoints": "ahead"}), "HighJump": ("ActionHighJump", {"waypoints": "ahead"}),
    "WallRun": ("ActionWall", {}), "WallJump": ("ActionWall", {}),
    "CrouchState": ("ActionCrouch", {}), "CrawlState": ("ActionCrouch", {}),
    "BracedHangState": ("ActionLedge", {}), "HangMoveSideWays": ("ActionLedge", {}),
    "HangHopRight": ("ActionLedge", {"waypoints": "around"}), "HangHopLeft": ("ActionLedge", {"waypoints": "around"}),
    "HangHopUp": ("ActionLedge", {"wayPointAnimation": False}),
    "TurnRightOnLedge": ("ActionLedge", {}), "TurnLeftOnLedge": ("ActionLedge", {}),
    "HangClimbUpLadder": ("ActionLadder", {}), "HangClimbUpWall": ("ActionClimbWall", {}),
    "DropToFreeHang": ("ActionLedge", {"wayPointAnimation": False}), "FreeHangState": ("ActionLedge", {}),
    "DropOutOfFreeHang": ("ActionLedge", {"waypoints": "around"}),
    "ClimbUpFromBracedHang": ("ActionLedge", {"wayPointAnimation": False}),
    "DropOutOfBracedHang": ("ActionLedge", {"wayPointAnimation": False}),
}

# Action runs: a name in a description stands for these triggers, metres apart along the track.
# "BackToRun" is a state trigger that puts a runner back to running. Runs that hang from a ledge
# need open air below the track ("hang": true), so their level has a raised deck with a gap there.
RUNS = {
    "steps": [("StepUp", 0), ("Jump", 15), ("VaultJump", 30)],
    "vaults": [("VaultJump2", 0), ("VaultJump3", 12)],
    "bars": [("jumpOver", 0), ("HighJump", 17)],
    "walls": [("WallRun", 0), ("WallJump", 20)],
    "crouch": [("CrouchState", 0), ("CrawlState", 8), ("BackToRun", 17), ("RunState", 20)],
    "climb": [("BracedHangState", 0), ("ClimbUpFromBracedHang", 10)],
    "drop": [("BracedHangState", 0), ("DropOutOfBracedHang", 10)],
    "ledge": [("BracedHangState", 0), ("HangMoveSideWays", 10), ("HangHopRight", 20), ("HangHopLeft", 30),
              ("HangHopUp", 40), ("TurnRightOnLedge", 50), ("TurnLeftOnLedge", 60), ("HangClimbUpLadder", 70),
              ("HangClimbUpWall", 80), ("DropToFreeHang", 90), ("FreeHangState", 100), ("DropOutOfFreeHang", 110),
              ("BackToRun", 114)],
}
HANGS = {"climb", "drop", "ledge"}

# Loose boxes of one obstacle row, (across, along) in metres from the row's place on the track.
OBSTACLE_ROW = [(1.2, 0), (2.6, 0.3), (1.9, 1.4), (-1.4, 3.0), (-2.5, 3.6)]


def at_path(wps, at):
    """The point `at` waypoints along the path (2.5 is halfway from the third to the fourth) and the heading there."""
    i = min(int(at), len(wps) - 2)
    p, q = wps[i], wps[i + 1]
    f = at - i
    return (r(p[0] + f * (q[0] - p[0])), r(p[1] + f * (q[1] - p[1]))), heading(p, q)


def run_triggers(spec):
    """Every action trigger of the level in course order: (action, place in waypoints, run it belongs to)."""
    out = []
    for name, at in spec.get("actions", []):
        steps = RUNS.get(name, [(name, 0)])
        for action, metres in steps:
            out.append((action, at + metres / STEP, name))
    return out


def hang_gaps(spec):
    """Stretches (z from, z to) with no deck under them: where the level's runners hang from ledges."""
    gaps = []
    for name, at in spec.get("actions", []):
        if name in HANGS:
            last = RUNS[name][-1][1]
            gaps.append((at * STEP - 1, at * STEP + last + 5))
    return gaps


def action_objects(spec, wps):
    objs, seen = [], {}
    for action, at, _ in run_triggers(spec):
        (x, z), rot = at_path(wps, at)
        seen[action] = seen.get(action, 0) + 1
        name = action if seen[action] == 1 else "%s%d" % (action, seen[action])
        if action == "BackToRun":
            objs.append({"prefab": "StateTrigger", "name": name, "position": [x, 0, z], "rotation": [0, rot, 0]})
            continue
        prefab, extra = ACTIONS[action]
        trig = {"type": "ActionTrigger", "selectAction": action}
        if extra.get("waypoints"):
            first = math.ceil(at) if extra["waypoints"] == "ahead" else int(at)
            first = min(first, len(wps) - 2)
            trig["startwayPoint"] = {"ref": "Path/WP%d" % first}
            trig["endwayPoint"] = {"ref": "Path/WP%d" % (first + 1)}
        if "wayPointAnimation" in extra:
            trig["wayPointAnimation"] = extra["wayPointAnimation"]
        objs.append({"prefab": prefab, "name": name, "position": [x, 0, z], "rotation": [0, rot, 0], "components": [trig]})
    return objs


def hazard_objects(spec, wps):
    cutters, boxes = [], []
    for kind, at in spec.get("hazards", []):
        (x, z), rot = at_path(wps, at)
        if kind == "Cutter":
            # The blade sweeps across the track, from one side to the other and back.
            cutters.append({"prefab": "Cutter", "name": "Cutter%d" % (len(cutters) + 1), "position": [x, 0, z],
                            "rotation": [0, r(rot + 90), 0]})
        elif kind == "Obstacles":
            c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
            for dx, dz in OBSTACLE_ROW:
                boxes.append({"prefab": "Obstacle", "name": "Box%d" % len(boxes),
                              "position": [r(x + dx * c + dz * s), 0, r(z - dx * s + dz * c)], "rotation": [0, rot, 0]})
        else:
            raise ValueError("Level%s: unknown hazard '%s'" % (spec.get("n", "?"), kind))
    objs = []
    if cutters:
        objs.append({"name": "Cutters", "children": cutters})
    if boxes:
        objs.append({"name": "Obstacles", "children": boxes})
    return objs


def deck(end_z, gaps):
    """A raised deck, its top at the track's height, broken where the runners hang from ledges."""
    pieces, z0 = [], -10.0
    for g0, g1 in sorted(gaps) + [(end_z + 40, end_z + 40)]:
        if g0 > z0:
            pieces.append({"name": "Deck%d" % len(pieces), "position": [0, -3, r((z0 + g0) / 2)], "components": [
                {"type": "BoxCollider", "size": [7, 6, r(g0 - z0)]}, box(7, 6, r(g0 - z0), "Track")]})
        z0 = g1
    return {"name": "Deck", "children": pieces}


# Room an item of a segment takes along the track, in metres, before the next item may start.
ITEM_ROOM = {"Cutter": 14, "Obstacles": 8}
TRAPS = {"Trap1", "Trap3", "Trap6", "Trap7", "Trap8", "Trap10", "Trap13", "Trap23", "Trap26", "TrapPipe"}
HAZARDS = {"Cutter", "Obstacles"}
FIRST_ITEM = 14   # metres from the start line to the first item (the group's formation is 6.3 deep)
AFTER_STOP = 9    # metres from a stop point to the next item, for the first runner sent off it
BEFORE_STOP = 12  # metres from the last item to the stop point, room for the group's formation


def run_room(name):
    steps = RUNS.get(name, [(name, 0)])
    # the last trigger's move ends up to 12 m beyond it; the next item keeps clear of it
    return steps[-1][1] + 14


def lay_out(n, spec):
    """Turns a level given as segments (each a list of traps, hazards and action runs, ending at a stop
    point) into waypoints, stop points and places along the track."""
    spacing = spec.get("spacing", 12)
    z = FIRST_ITEM
    traps, hazards, actions, stops, stretches = [], [], [], [], []
    for seg in spec["segments"]:
        start = z
        for k, item in enumerate(seg):
            if k:
                z += spacing
            at = z / STEP
            if item in TRAPS:
                traps.append([item, at])
            elif item in HAZARDS:
                hazards.append([item, at])
                if k + 1 < len(seg):
                    z += ITEM_ROOM[item] - spacing
            elif item in RUNS or item in ACTIONS:
                actions.append([item, at])
                z += run_room(item) - spacing + (4 if item in HANGS else 0)
            else:
                raise ValueError("Level%d: unknown segment item '%s'" % (n, item))
        w = math.ceil((z + BEFORE_STOP) / STEP)
        stops.append(w)
        stretches.append((start, z, w * STEP))
        z = w * STEP + AFTER_STOP
    # the finish lies 6.5 m past waypoint N - 3, at least 16 m after the last stop point
    waypoints = math.ceil((stops[-1] * STEP + 16 - 6.5) / STEP) + 3
    return {"racers": spec["racers"], "waypoints": waypoints, "swing": spec.get("swing", 0),
            "wave": spec.get("wave", 0.05), "stops": stops, "traps": traps, "hazards": hazards, "actions": actions,
            "stretches": stretches, "slots": spec.get("slots", [])}


# ---- set pieces and pickups ----------------------------------------------------------------------

PREFABS = "content/prefabs"


def curve_point(wps, at):
    """The point `at` waypoints along the racers' path curve (the Catmull-Rom spline through the
    waypoints, ends mirrored), so pickups lie on the line the runners follow."""
    i = max(0, min(int(at), len(wps) - 2))
    t = at - i
    pts = [wps[0]] + list(wps) + [wps[-1]]
    x, z = catmull(pts[i], pts[i + 1], pts[i + 2], pts[i + 3], t)
    return r(x), r(z)


def stretch_span(spec, k):
    """Where stretch k lies along the track (metres): from the stop point (or start line) before it to
    its own stop point, and the place of its first item."""
    first, _, stop = spec["stretches"][k]
    begin = spec["stops"][k - 1] * STEP if k else 0.0
    return begin, first, stop


def placed(prefab, name, wps, z, across=0.0, **extra):
    """A prefab instance `across` metres to the right of the path at `z` metres, facing along the track."""
    (x, zz), rot = at_path(wps, z / STEP)
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    obj = {"prefab": prefab, "name": name, "position": [r(x + across * c), 0, r(zz - across * s)],
           "rotation": [0, rot, 0]}
    obj.update(extra)
    return obj


def rerooted(value, root):
    """A prefab's JSON with its references, written from the prefab's root, written from `root` instead."""
    if isinstance(value, dict):
        if set(value) == {"ref"}:
            return {"ref": root + "/" + value["ref"]}
        return {k: rerooted(v, root) for k, v in value.items()}
    if isinstance(value, list):
        return [rerooted(v, root) for v in value]
    return value


def prefab_children(name, root, leave_out=()):
    """The children of a prefab file but those named in `leave_out`, placed under the scene object
    `root`: a variant of the prefab composed in the scene."""
    with open(os.path.join(PREFABS, name + ".json")) as f:
        return [rerooted(c, root) for c in json.load(f)["children"] if c.get("name") not in leave_out]


def drone_attack(spec, wps, k):
    """Two enemies step up beside stretch k, far enough apart that the drone deals with one at a time,
    and the drone circles over the stretch. The zone that sets the drone on them (`DroneSight`) rides
    with the race camera, so the attack comes as the group does and plays in front of the camera,
    whenever the player gets there."""
    begin, _, stop = stretch_span(spec, k)
    length = stop - begin
    enemies = []
    for i, f in enumerate((0.2, 0.8)):
        # each steps 5 m to its right, up to the track's edge, soon after the level loads
        enemies.append(placed("Enemy", "Enemy%d" % (i + 1), wps, begin + f * length, across=-9.0,
                              components=[{"type": "TrapTweenScript", "startDelay": r(1 + 0.6 * i)}]))
    drone = placed("Drone", "DroneAttack", wps, begin + 0.5 * length)
    del drone["prefab"]
    drone["children"] = prefab_children("DroneAttack", "DroneAttack", leave_out=("Zone",))
    sight = {"prefab": "DroneSight", "name": "DroneSight", "components": [{
        "type": "KillEnemies", "drone": {"ref": "DroneAttack/Drone"}, "blastParticle": {"ref": "DroneAttack/Blast"},
        "beam": {"ref": "DroneAttack/Beam"}}]}
    return [{"name": "Enemies", "children": enemies}, drone], [sight]


def coins(spec, wps, k):
    """A line of coins along the runners' line through stretch k, one every 2.5 m."""
    begin, _, stop = stretch_span(spec, k)
    row, z = [], begin + 4
    while z <= stop - 4:
        x, zz = curve_point(wps, z / STEP)
        row.append({"prefab": "Coin", "name": "Coin%d" % (len(row) + 1), "position": [x, 0, zz]})
        z += 2.5
    return [{"name": "Coins", "children": row}], []


def slow_motion(spec, wps, k):
    """A slow-motion curtain a few metres before stretch k's first trap: the first runner through it
    slows the game for a look at the trap."""
    begin, first, _ = stretch_span(spec, k)
    return [placed("SlowMotionZone", "SlowMotionZone", wps, first - 4)], []


def drift_zone(spec, wps, k):
    """The drift area's marking at the start of stretch k; it changes colour once a runner has run over it."""
    begin, _, _ = stretch_span(spec, k)
    return [placed("DriftZone", "DriftZone", wps, begin + 8)], []


STRETCH_SLOTS = {"DroneAttack": drone_attack, "Coins": coins, "SlowMotionZone": slow_motion, "DriftZone": drift_zone}
# Slots the runner levels cannot play yet, left out of the scenes: the boost gauge speeds up the race
# controller's single player racer (`playerCar`), which a level of runners does not have, and nothing
# on a runner's course fills the gauge.
NOT_PLAYABLE = {"Boost"}
FINISH_SLOTS = {"ShipFinish", "GunmenFinish", "Props"}


def ship_finish(finish, rot):
    """The pier and the ship in place of the finish line: the racers board it and it sails away over
    the water beyond the track's end."""
    return {"prefab": "ShipFinish", "name": "ShipFinish", "position": [finish[0], 0, finish[1]], "rotation": [0, rot, 0],
            "children": [{"name": "Water", "position": [40, 0.01, 70], "components": [
                {"type": "MeshRenderer", "mesh": {"generator": "Plane", "width": 220, "depth": 120, "subdivisions": 4},
                 "materials": ["Water"]}]}]}


def beyond(finish, rot, ahead, across=0.0):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return [r(finish[0] + ahead * s + across * c), 0, r(finish[1] + ahead * c - across * s)]


def gunmen_finish(finish, rot):
    """The bunker the finishers shoot at, 26 m beyond the finish line and facing it, and two crates in
    the line of fire that their bullets break."""
    return [{"prefab": "GunMenTarget", "name": "GunMen", "position": beyond(finish, rot, 26), "rotation": [0, r(rot + 180), 0]},
            {"prefab": "CrateProp", "name": "Crate1", "position": beyond(finish, rot, 16, -1.1), "rotation": [0, rot, 0]},
            {"prefab": "CrateProp", "name": "Crate2", "position": beyond(finish, rot, 16, 1.1), "rotation": [0, rot, 0]}]


def finish_props(finish, rot):
    """Spinning logs and crates on either side of the finish, clear of the track and the end places."""
    props = []
    for side, sign in (("L", -1), ("R", 1)):
        log = {"prefab": "SpinningLog", "name": "Log" + side, "position": beyond(finish, rot, 3, sign * 7), "rotation": [0, rot, 0]}
        log["position"][1] = 0.6
        props.append(log)
        props.append({"prefab": "CrateProp", "name": "Crate" + side, "position": beyond(finish, rot, 9, sign * 7.5),
                      "rotation": [0, r(rot + 15 * sign), 0]})
        props.append({"prefab": "CrateProp", "name": "Crate" + side + "2", "position": beyond(finish, rot, 10.5, sign * 8.6),
                      "rotation": [0, r(rot - 20 * sign), 0]})
    return [{"name": "Props", "children": props}]


def check_course(n, spec):
    """Faults a designer can make in a course that the game would not report: items on top of each
    other or of a stop point, a hang over solid deck, a path too short for the stop points."""
    places = [(at * STEP, kind) for kind, at in spec["traps"] + spec.get("hazards", [])]
    places += [(at * STEP, action) for action, at, _ in run_triggers(spec)]
    stops_z = [w * STEP for w in spec["stops"]]
    for z, kind in places:
        for s in stops_z:
            if abs(z - s) < 5:
                raise ValueError("Level%d: %s at %.1f m is within 5 m of a stop point" % (n, kind, z))
    for g0, g1 in hang_gaps(spec):
        for s in stops_z:
            if g0 <= s <= g1:
                raise ValueError("Level%d: stop point at %d m lies in a ledge gap" % (n, s))
    if spec["stops"] and spec["stops"][-1] > spec["waypoints"] - 4:
        raise ValueError("Level%d: the last stop point is past the finish" % n)
    if spec["racers"] not in SPAWNS:
        raise ValueError("Level%d: groups are of 4, 5 or 6 racers" % n)
    for slot in spec.get("slots", []):
        kind, where = slot.get("slot"), slot.get("where")
        if where == "finish":
            if kind not in FINISH_SLOTS:
                raise ValueError("Level%d: '%s' is not a set piece of the finish" % (n, kind))
        elif kind in STRETCH_SLOTS or kind in NOT_PLAYABLE:
            if not isinstance(where, int) or "stretches" not in spec:
                raise ValueError("Level%d: slot '%s' needs a stretch of a course given as segments" % (n, kind))
            if not 0 <= where < len(spec["stretches"]):
                raise ValueError("Level%d: slot '%s' names stretch %d of %d" % (n, kind, where + 1, len(spec["stretches"])))
            if kind == "DroneAttack" and hang_gaps(spec):
                raise ValueError("Level%d: the drone's enemies stand beside the track, on the ground: not on a raised deck" % n)
        else:
            raise ValueError("Level%d: unknown slot '%s' at %r" % (n, kind, where))
    finishes = [s["slot"] for s in spec.get("slots", []) if s.get("where") == "finish" and s["slot"] != "Props"]
    if len(finishes) > 1:
        raise ValueError("Level%d: one finish set piece at most, not %s" % (n, " and ".join(finishes)))


def level(n, spec):
    if "segments" in spec:
        spec = lay_out(n, spec)
    check_course(n, spec)
    wps = path_points(spec)
    end_z = wps[-1][1]
    gaps = hang_gaps(spec)
    if gaps and spec["swing"] != 0:
        raise ValueError("Level%d: a level whose runners hang from ledges needs a straight track (swing 0)" % n)
    track = []
    samples = curve(wps)
    for i in range(len(samples) - 1):
        a, b = samples[i], samples[i + 1]
        if any(g0 < (a[1] + b[1]) / 2 < g1 for g0, g1 in gaps):
            continue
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
    course = hazard_objects(spec, wps)
    actions = action_objects(spec, wps)
    if actions:
        course.append({"name": "Actions", "children": actions})
    slots = spec.get("slots", [])
    at_finish = {s["slot"] for s in slots if s["where"] == "finish"}
    camera_extras = []
    for slot in slots:
        if slot["where"] != "finish" and slot["slot"] not in NOT_PLAYABLE:
            objs, on_camera = STRETCH_SLOTS[slot["slot"]](spec, wps, slot["where"])
            course += objs
            camera_extras += on_camera
    fin_a, fin_b = wps[-3], wps[-2]
    finish = (r(fin_a[0] + 0.65 * (fin_b[0] - fin_a[0])), r(fin_a[1] + 0.65 * STEP))
    fin_rot = heading(fin_a, fin_b)
    if "GunmenFinish" in at_finish:
        course += gunmen_finish(finish, fin_rot)
    if "Props" in at_finish:
        course += finish_props(finish, fin_rot)
    racers = spec["racers"]
    ends = [{"name": "End%d" % (i + 1), "position": [r(finish[0] + 2.2 * (i - (racers - 1) / 2)), 0,
                                                      r(finish[1] + 7.2 + 1.5 * (i % 2))]} for i in range(racers)]
    spawns = [{"name": "Spawn%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(SPAWNS[racers])]
    if gaps:
        ground = {"name": "Ground", "position": [0, -6, r(end_z / 2)], "components": [
            {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [80, 1, end_z + 90]},
            {"type": "MeshRenderer", "mesh": {"generator": "Plane", "width": 160, "depth": end_z + 170, "subdivisions": 4},
             "materials": ["Ground"]}]}
        course.insert(0, deck(end_z, gaps))
    else:
        ground = {"name": "Ground", "position": [0, -0.02, r(end_z / 2)], "components": [
            {"type": "BoxCollider", "center": [0, -0.48, 0], "size": [80, 1, end_z + 90]},
            {"type": "MeshRenderer", "mesh": {"generator": "Plane", "width": 160, "depth": end_z + 170, "subdivisions": 4},
             "materials": ["Ground"]}]}
    # The finish camera's marker: where the race camera looks from at the finish, above and behind it.
    finish_cam = [{"name": "FinishCam", "tag": "FinishCam", "position": [finish[0], 4, r(finish[1] - 6)],
                   "rotation": [0, fin_rot, 0]}]
    if "ShipFinish" in at_finish:
        finish_objs = [ship_finish(finish, fin_rot)]
    else:
        finish_objs = [
            {"name": "EndPoints", "children": ends},
            {"name": "Finish", "tag": "FinishPoint", "layer": 2, "position": [finish[0], 0, finish[1]],
             "rotation": [0, fin_rot, 0], "components": [
                 {"type": "BoxCollider", "isTrigger": True, "center": [0, 2.0, 0], "size": [12, 4, 1]},
                 {"type": "FinishPointScript", "endPoints": [{"ref": "EndPoints/End%d" % (i + 1)} for i in range(racers)]},
                 box(6, 0.03, 0.4, "PropPink")],
             "children": [
                 {"name": "PostLeft", "position": [-3.6, 1.5, 0], "components": [box(0.3, 3, 0.3, "Steel")]},
                 {"name": "PostRight", "position": [3.6, 1.5, 0], "components": [box(0.3, 3, 0.3, "Steel")]},
                 {"name": "Banner", "position": [0, 3.1, 0], "components": [box(7.5, 0.5, 0.2, "PropPink")]}]}]
    # The race camera rides its own path (here along the racers' path) at the last racer's place on
    # it, behind and above the group; the game flow and the race controller drive it from there.
    camera = {"prefab": "RaceCamera", "position": [1, 7, -8], "components": [
        {"type": "CamPathScript", "camWaypoints": [{"ref": "CamPath/CP%d" % i} for i in range(len(wps))]}]}
    if camera_extras:
        camera["children"] = camera_extras
    racer = "GunRacer" if "GunmenFinish" in at_finish else "Racer"
    return {"name": "Level%d" % n, "objects": [
        camera,
        {"name": "Sun", "position": [0, 10, 0], "rotation": [50, 30, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 1.1}]},
        ground,
        {"name": "Track", "children": track},
        {"name": "Path", "children": [{"name": "WP%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(wps)]},
        {"name": "CamPath", "children": [{"name": "CP%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(wps)]},
        {"name": "Spawns", "children": spawns},
    ] + traps + stops + course + finish_objs + finish_cam + [
        {"name": "Race", "components": [{
            "type": "TweenController", "totalNumberOfPlayers": racers, "lookAtCube": {"prefab": "LookTarget"},
            "oppTemplate": {"prefab": racer}, "touchpad": {"ref": "Canvas/Pedal"},
            "waypoints": [{"ref": "Path/WP%d" % i} for i in range(len(wps))], "oppCars": [{} for _ in range(racers)],
            "spawnPoints": [{"ref": "Spawns/Spawn%d" % i} for i in range(racers)]}]},
        # The blast sensor rides ahead of the group and marks the trap a continue blows up.
        {"prefab": "BlastSensor", "name": "BlastSensor"},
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


def scene_text(n, spec):
    return json.dumps(level(n, spec), indent=1) + "\n"


def table(courses):
    """The campaign as a Markdown table: one row per level, from its description."""
    rows = ["| Level | Set | Group | Stop points | Length (m) | Traps | Hazards | Actions | Set piece / pickup slot | Idea |",
            "|---|---|---|---|---|---|---|---|---|---|"]
    for key in sorted(courses, key=int):
        n, spec = int(key), courses[key]
        laid = lay_out(n, spec) if "segments" in spec else spec
        kinds = []
        for kind, _ in laid["traps"]:
            if kind not in kinds:
                kinds.append(kind)
        hazards = sorted({k for k, _ in laid.get("hazards", [])})
        actions = []
        for action, _, _ in run_triggers(laid):
            if action != "BackToRun" and action not in actions:
                actions.append(action)
        slots = ", ".join("%s (%s)" % (s["slot"], "finish" if s["where"] == "finish" else "stretch %d" % (s["where"] + 1))
                          for s in spec.get("slots", []))
        rows.append("| %d | %d | %d | %d | %d | %s | %s | %s | %s | %s |" % (
            n, spec.get("set", (n - 1) // 3 + 1), laid["racers"], len(laid["stops"]), (laid["waypoints"] - 1) * STEP,
            ", ".join(kinds) or "-", ", ".join(hazards) or "-", ", ".join(actions) or "-", slots or "-",
            spec.get("idea", "")))
    return "\n".join(rows) + "\n"


def main():
    ap = argparse.ArgumentParser(description="Writes the level scenes from the course descriptions.")
    ap.add_argument("--courses", default=COURSES, help="the course descriptions (default %(default)s)")
    ap.add_argument("--out", default="content/scenes", help="folder the scenes go to (default %(default)s)")
    ap.add_argument("--check", action="store_true", help="write nothing; list scenes that differ from the descriptions")
    ap.add_argument("--table", action="store_true", help="print the levels as a Markdown table and write nothing")
    ap.add_argument("levels", nargs="*", type=int, help="only these level numbers")
    args = ap.parse_args()
    try:
        with open(args.courses) as f:
            courses = json.load(f)["levels"]
    except (OSError, ValueError, KeyError) as e:
        sys.exit("%s: cannot read the course descriptions: %s" % (args.courses, e))
    if args.table:
        sys.stdout.write(table(courses))
        return
    stale = []
    for key, spec in courses.items():
        n = int(key)
        if args.levels and n not in args.levels:
            continue
        text = scene_text(n, spec)
        path = os.path.join(args.out, "Level%d.json" % n)
        if args.check:
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    for path in stale:
        print("%s differs from %s; run tools/content/make_levels.py" % (path, args.courses))
    sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
