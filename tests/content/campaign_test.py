#!/usr/bin/env python3
"""The campaign as a whole: the built-in bot, acting through pointer events only, wins all 48
levels with few crashes (a continue after a crash counts as one), and holding the pedal from the
start loses most of them. Runs `holdrun campaign` (the executable is the first argument) with both
policies side by side and reads their JSON summaries."""
import json
import subprocess
import sys
import unittest

HOLDRUN = sys.argv.pop(1) if len(sys.argv) > 1 else "holdrun"
MOST_CRASHES = 5
FEWEST_HOLD_LOSSES = 40


def start(policy):
    return subprocess.Popen([HOLDRUN, "campaign", "--policy", policy], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def finish(proc):
    out, err = proc.communicate()
    if proc.returncode not in (0, 1):
        raise AssertionError("holdrun campaign failed (%d): %s" % (proc.returncode, err))
    return json.loads(out), err


class Campaign(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        bot, hold = start("bot"), start("hold")
        cls.bot, cls.bot_lines = finish(bot)
        cls.hold, cls.hold_lines = finish(hold)

    def test_the_bot_wins_every_level_with_few_crashes(self):
        lost = [r for r in self.bot["levels"] if r["result"] != "won"]
        self.assertEqual(len(self.bot["levels"]), 48, self.bot_lines)
        self.assertEqual(lost, [], self.bot_lines)
        self.assertEqual(self.bot["won"], 48)
        self.assertLessEqual(self.bot["crashes"], MOST_CRASHES, self.bot_lines)

    def test_holding_from_the_start_loses_most_levels(self):
        self.assertEqual(len(self.hold["levels"]), 48, self.hold_lines)
        self.assertGreaterEqual(self.hold["lost"], FEWEST_HOLD_LOSSES, self.hold_lines)


if __name__ == "__main__":
    unittest.main()
