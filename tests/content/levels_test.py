#!/usr/bin/env python3
"""Checks of the level scenes: they are what tools/content/make_levels.py makes from the course
descriptions, each holds what the race needs (stop points, a finish with an end place per racer,
a path, a spawn point per racer, the finish camera's marker), every reference and prefab in them
exists, and the campaign as a whole keeps its promises (every trap kind met alone before it is
mixed, every action somewhere, groups of 4, 5 and 6, no two courses alike)."""
import json
import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
import make_levels  # noqa: E402

with open(os.path.join(CONTENT, "courses", "levels.json")) as f:
    COURSES = {int(k): v for k, v in json.load(f)["levels"].items()}
LAID_OUT = {n: make_levels.lay_out(n, s) if "segments" in s else s for n, s in COURSES.items()}
TRAP_KINDS = sorted(make_levels.TRAPS)


def scene_path(n):
    return os.path.join(CONTENT, "scenes", "Level%d.json" % n)


def expanded(obj):
    """A prefab instance as the scene builds it: the prefab's object with the instance's name, tag and
    components laid over it and the instance's children added to the prefab's."""
    if "prefab" not in obj:
        return obj
    with open(os.path.join(CONTENT, "prefabs", obj["prefab"] + ".json")) as f:
        base = expanded(json.load(f))
    out = dict(base)
    out.update({k: v for k, v in obj.items() if k not in ("components", "children")})
    comps = [dict(c) for c in base.get("components", [])]
    for c in obj.get("components", []):
        same = next((b for b in comps if b["type"] == c["type"]), None)
        if same is None:
            comps.append(c)
        else:
            same.update(c)
    out["components"] = comps
    out["children"] = base.get("children", []) + obj.get("children", [])
    return out


def objects_by_path(scene):
    """Every object of the scene, prefab instances opened up, by its path from the scene root, as
    references name them."""
    out = {}

    def walk(obj, prefix):
        name = obj.get("name", obj.get("prefab"))
        path = prefix + name
        obj = expanded(obj)
        out[path] = obj
        for child in obj.get("children", []):
            walk(child, path + "/")
    for obj in scene["objects"]:
        walk(obj, "")
    return out


def component(obj, type_name):
    return next((c for c in obj.get("components", []) if c["type"] == type_name), None)


def values_under(value, key):
    """Every value stored under `key` anywhere in a scene's JSON: {"ref": ...} or {"prefab": ...}."""
    if isinstance(value, dict):
        if key in value:
            yield value[key]
        for v in value.values():
            yield from values_under(v, key)
    elif isinstance(value, list):
        for v in value:
            yield from values_under(v, key)


class Levels(unittest.TestCase):
    def test_the_committed_scenes_are_what_the_tool_makes(self):
        run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "content", "make_levels.py"), "--check"],
                             cwd=ROOT, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_the_table_of_levels_is_up_to_date(self):
        with open(os.path.join(ROOT, "docs", "levels.md")) as f:
            self.assertIn(make_levels.table({str(n): s for n, s in COURSES.items()}), f.read())

    def test_every_level_is_described_and_in_the_build_list(self):
        self.assertEqual(sorted(COURSES), list(range(1, 49)))
        with open(os.path.join(CONTENT, "build.json")) as f:
            build = json.load(f)["scenes"]
        for n in range(4, 49):
            self.assertIn("Level%d" % n, build)
            self.assertTrue(os.path.exists(scene_path(n)), scene_path(n))

    def test_each_level_holds_what_the_race_needs(self):
        for n in range(4, 49):
            with self.subTest(level=n), open(scene_path(n)) as f:
                scene = json.load(f)
                objs = objects_by_path(scene)
                race = component(objs["Race"], "TweenController")
                group = race["totalNumberOfPlayers"]
                self.assertEqual(len(race["oppCars"]), group)
                self.assertEqual(len(race["spawnPoints"]), len(race["oppCars"]))
                self.assertGreaterEqual(len(race["waypoints"]), 2)
                finishes = [o for o in objs.values() if o.get("tag") == "FinishPoint"]
                self.assertEqual(len(finishes), 1)
                self.assertGreaterEqual(len(component(finishes[0], "FinishPointScript")["endPoints"]), group)
                self.assertEqual(len([o for o in objs.values() if o.get("tag") == "FinishCam"]), 1)
                stops = [o for o in objs.values() if o.get("tag") == "stop"]
                self.assertGreaterEqual(len(stops), 2)
                self.assertIsNotNone(component(objs["LevelManager"], "LevelManager"))
                pedal = component(objs["Canvas/Pedal"], "EventTrigger")
                down = [cb["method"] for t in pedal["triggers"] if t["eventID"] == "PointerDown" for cb in t["callback"]]
                self.assertEqual(down, ["touchPadDown", "startEffect", "beginRace"])

    def test_every_level_is_seen_through_the_race_camera(self):
        for n in range(1, 49):
            with self.subTest(level=n), open(scene_path(n)) as f:
                objs = objects_by_path(json.load(f))
                cams = [o for o in objs.values() if component(o, "CamPathScript")]
                self.assertEqual(len(cams), 1)
                path = component(cams[0], "CamPathScript")["camWaypoints"]
                self.assertEqual(len(path), len(component(objs["Race"], "TweenController")["waypoints"]))
                self.assertEqual([p for p, o in objs.items() if o.get("tag") == "MainCamera"], ["RaceCamera/Main Camera"])

    def test_every_slot_is_placed_where_the_course_says(self):
        def along(obj):
            return obj["position"][2]
        for n, spec in COURSES.items():
            for slot in spec.get("slots", []):
                kind, where = slot["slot"], slot["where"]
                with self.subTest(level=n, slot=kind), open(scene_path(n)) as f:
                    objs = objects_by_path(json.load(f))
                    race = component(objs["Race"], "TweenController")
                    if where != "finish":
                        stops = LAID_OUT[n]["stops"]
                        begin, end = (stops[where - 1] * 10 if where else 0), stops[where] * 10
                    if kind == "ShipFinish":
                        finishes = [p for p, o in objs.items() if o.get("tag") == "FinishPoint"]
                        self.assertEqual(finishes, ["ShipFinish/Finish"])
                        self.assertTrue(component(objs["ShipFinish/Finish"], "FinishPointScript")["ship"])
                        self.assertIsNotNone(component(objs["ShipFinish/Ship"], "Ship"))
                    elif kind == "GunmenFinish":
                        self.assertIsNotNone(component(objs["GunMen"], "GunManManager"))
                        self.assertEqual(race["oppTemplate"], {"prefab": "GunRacer"})
                        self.assertGreater(along(objs["GunMen"]), along(objs["Finish"]))
                    elif kind == "Props":
                        self.assertTrue(any(p.startswith("Props/") for p in objs))
                    elif kind == "DroneAttack":
                        sight = component(objs["RaceCamera/DroneSight"], "KillEnemies")
                        self.assertEqual(sight["drone"], {"ref": "DroneAttack/Drone"})
                        self.assertIsNotNone(component(objs["DroneAttack/Drone"], "RandomFlyer"))
                        enemies = [o for p, o in objs.items() if p.startswith("Enemies/") and p.count("/") == 1]
                        self.assertTrue(enemies)
                        for e in enemies:
                            self.assertEqual(e["tag"], "Enemy")
                            self.assertTrue(begin < along(e) < end)
                    elif kind == "Coins":
                        coins = [o for p, o in objs.items() if p.startswith("Coins/") and p.count("/") == 1]
                        self.assertGreater(len(coins), 5)
                        self.assertTrue(all(begin < along(c) < end for c in coins))
                    elif kind in ("SlowMotionZone", "DriftZone"):
                        self.assertTrue(begin < along(objs[kind]) < end)
                    elif kind == "Boost":
                        # left out: the gauge speeds up a single player racer, which runner levels lack
                        self.assertNotIn("Canvas/BoostGauge", objs)
                    else:
                        self.fail("no check for slot " + kind)

    def test_pickups_have_a_player_sensor_to_meet(self):
        for racer in ("Racer", "GunRacer"):
            with self.subTest(racer=racer), open(os.path.join(CONTENT, "prefabs", racer + ".json")) as f:
                objs = objects_by_path({"objects": [json.load(f)]})
                sensor = objs[racer + "/MovingCharacter/Sensors/PickupSensor"]
                self.assertEqual(sensor["tag"], "Player")
                self.assertTrue(component(sensor, "CapsuleCollider")["isTrigger"])

    def test_references_and_prefabs_exist(self):
        prefabs = {p[:-5] for p in os.listdir(os.path.join(CONTENT, "prefabs"))}
        materials = {p[:-5] for p in os.listdir(os.path.join(CONTENT, "materials"))}
        for n in range(4, 49):
            with self.subTest(level=n), open(scene_path(n)) as f:
                scene = json.load(f)
                objs = objects_by_path(scene)
                for ref in values_under(scene, "ref"):
                    self.assertIn(ref, objs)
                for prefab in values_under(scene, "prefab"):
                    self.assertIn(prefab, prefabs)
                used = {m for o in objs.values() for c in o.get("components", []) for m in c.get("materials", [])}
                self.assertLessEqual(used, materials)

    def test_stop_points_grow_and_groups_cover_four_to_six(self):
        sizes = {LAID_OUT[n]["racers"] for n in range(1, 49)}
        self.assertEqual(sizes, {4, 5, 6})
        first_set = [len(LAID_OUT[n]["stops"]) for n in range(4, 13)]
        last_set = [len(LAID_OUT[n]["stops"]) for n in range(40, 49)]
        self.assertLess(max(first_set), min(last_set))
        self.assertEqual([COURSES[n]["set"] for n in range(4, 49)], [(n - 1) // 3 + 1 for n in range(4, 49)])

    def test_each_trap_kind_is_met_alone_before_it_is_mixed(self):
        for kind in TRAP_KINDS + ["Cutter"]:
            with self.subTest(kind=kind):
                alone = mixed = None
                for n in range(4, 49):
                    kinds = {k for k, _ in LAID_OUT[n]["traps"] + LAID_OUT[n].get("hazards", [])} - {"Obstacles"}
                    if kind not in kinds:
                        continue
                    if kinds == {kind} and alone is None:
                        alone = n
                    if len(kinds) > 1 and mixed is None:
                        mixed = n
                self.assertIsNotNone(alone)
                self.assertTrue(mixed is None or alone < mixed, "Level%s mixes it before Level%s" % (mixed, alone))

    def test_every_action_is_on_some_course(self):
        with open(os.path.join(ROOT, "src", "game", "character", "ActionCatalogue.h")) as f:
            header = f.read()
        body = re.search(r"enum class ActionCatalogue[^{]*\{([^}]*)\}", header).group(1)
        catalogue = {re.sub(r"//.*", "", w).strip().split("=")[0].strip() for w in body.split(",")}
        catalogue.discard("")
        used = {a for n in range(4, 49) for a, _, _ in make_levels.run_triggers(LAID_OUT[n])}
        self.assertEqual(catalogue - used, set())
        self.assertEqual(len(catalogue), 26)

    def test_no_two_courses_are_alike(self):
        seen = {}
        for n in range(1, 49):
            spec = LAID_OUT[n]
            key = json.dumps([spec["racers"], make_levels.path_points(spec), spec["stops"], sorted(map(tuple, spec["traps"])),
                              sorted(map(tuple, spec.get("hazards", []))), sorted(map(tuple, spec.get("actions", [])))])
            self.assertNotIn(key, seen, "Level%d repeats Level%s" % (n, seen.get(key)))
            seen[key] = n

    def test_the_tool_refuses_courses_it_cannot_build(self):
        cases = [
            ({"racers": 7, "segments": [["Trap1"]]}, "groups"),
            ({"racers": 4, "swing": 3, "segments": [["climb"]]}, "straight"),
            ({"racers": 4, "segments": [["Trap99"]]}, "unknown"),
            ({"racers": 4, "waypoints": 10, "swing": 0, "wave": 0, "stops": [3], "traps": [["Trap1", 3.2]]}, "stop point"),
            ({"racers": 4, "segments": [["Trap1"]], "slots": [{"slot": "Coins", "where": 3}]}, "stretch 4 of 1"),
            ({"racers": 4, "segments": [["Trap1"]], "slots": [{"slot": "Rocket", "where": 0}]}, "unknown slot"),
            ({"racers": 4, "segments": [["Trap1"]], "slots": [{"slot": "Coins", "where": "finish"}]}, "not a set piece of the finish"),
            ({"racers": 4, "segments": [["Trap1"]], "slots": [{"slot": "ShipFinish", "where": "finish"},
                                                             {"slot": "GunmenFinish", "where": "finish"}]}, "one finish set piece"),
            ({"racers": 4, "segments": [["climb"]], "slots": [{"slot": "DroneAttack", "where": 0}]}, "raised deck"),
        ]
        for spec, words in cases:
            with self.subTest(spec=spec):
                with self.assertRaisesRegex(ValueError, words):
                    make_levels.level(99, spec)


if __name__ == "__main__":
    unittest.main()
