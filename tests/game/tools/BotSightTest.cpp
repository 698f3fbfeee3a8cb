// The bot's loop finding on made-up signals at 60 frames a second: a loop is trusted once seen
// whole and half over again, never sooner, and a part that rests cannot pass for a short loop.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "game/tools/BotSight.h"

namespace hr::game::test {
namespace {

using Signal = BotSight::Signal;

struct Watched {
    double firstFound = -1;   // when a loop was first given
    double shortest = 1e9;    // the shortest loop ever given
    double last = 0;          // the loop given at the end
};

/// Feeds `x(t)` for `seconds`, looking for the loop every tenth of a second as the bot does.
Watched Watch(const std::function<float(double)>& x, double seconds) {
    Signal s;
    Watched w;
    for (int frame = 1; frame <= int(seconds * 60); ++frame) {
        const double t = frame / 60.0;
        Signal::Sample sample{t, {}};
        sample.v[0] = x(t);
        sample.v[12] = 10;  // deadly all along
        s.Add(sample, 24);
        if (frame % 6 == 0) {
            s.FindPeriod();
            if (s.period > 0) {
                if (w.firstFound < 0) w.firstFound = t;
                w.shortest = std::min(w.shortest, s.period);
            }
        }
    }
    w.last = s.period;
    return w;
}

constexpr double kPi = 3.14159265358979;

TEST(BotSightLoops, ACleanLoopIsTrustedAfterALoopAndAHalf) {
    // A 6 s swing: not yet at 8.5 s (under a loop and a half), found by 9.3 s.
    auto swing = [](double t) { return float(2 * std::sin(2 * kPi * t / 6)); };
    Watched early = Watch(swing, 8.5);
    EXPECT_LT(early.firstFound, 0) << "a loop seen only once and a part is not trusted";
    Watched w = Watch(swing, 12);
    EXPECT_GT(w.firstFound, 8.5);
    EXPECT_LE(w.firstFound, 9.3);
    EXPECT_NEAR(w.shortest, 6, 0.02);
    EXPECT_NEAR(w.last, 6, 0.01);
}

TEST(BotSightLoops, ARestIsNeverTakenForAShortLoop) {
    struct Case {
        const char* name;
        std::function<float(double)> x;
        double seconds, loop;  // the loop it may give (0: none at all)
    };
    const Case cases[] = {
        // Resting 4 s before its first run, then a 5 s loop: the rest before the first run is
        // left out, so the loop is found a loop and a half into the motion.
        {"rest then a loop", [](double t) { return t < 4 ? 0.f : float(2 - 2 * std::cos(2 * kPi * (t - 4) / 5)); }, 14, 5},
        // A 4 s loop that rests 3 s of every 4, its rest as long as the first watch almost.
        {"a loop mostly at rest",
         [](double t) {
             const double p = std::fmod(t, 4);
             return p < 1 ? float(1 - std::cos(2 * kPi * p)) : 0.f;
         },
         14, 4},
        // Snapping out of its first pose on the first frame (spikes drawn in), then a 2.5 s loop
        // of rests, rises and falls: the snap says nothing of how far it moves from frame to frame.
        {"a snap then a loop",
         [](double t) {
             if (t < 0.02) return 3.f;
             const double p = std::fmod(t, 2.5);
             return float(p < 0.9 ? 0 : p < 1.3 ? (p - 0.9) / 0.4 : p < 2.2 ? 1 : (2.5 - p) / 0.3);
         },
         10, 2.5},
        // One swing and then a rest: no loop at all, though the rest goes on and on.
        {"a swing then a rest", [](double t) { return t < 1.5 ? float(std::sin(2 * kPi * t / 1.5)) : 0.f; }, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w = Watch(c.x, c.seconds);
        if (c.loop == 0) {
            EXPECT_LT(w.firstFound, 0);
            continue;
        }
        EXPECT_GT(w.firstFound, 0);
        EXPECT_GT(w.shortest, c.loop - 0.05) << "found first at " << w.firstFound;
        EXPECT_NEAR(w.last, c.loop, 0.02);
    }
}

}  // namespace
}  // namespace hr::game::test
