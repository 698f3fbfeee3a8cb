// Release and regrouping: the pedal's release clock, the blast-power run, moving up to the front
// place, and the formation stepping forward as racers arrive at a stop point.
#include <set>

#include "audio/AudioClip.h"
#include "game/GameTest.h"
#include "game/audio/SoundManager.h"
#include "game/race/OppXmovementScript.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/RaceCourse.h"
#include "platform/Haptics.h"

namespace hr::game::test {
namespace {

class RaceRelease : public GameTest {
protected:
    static constexpr double kStep = 0.01;  // fine frames, so release times read to a hundredth

    TweenController* SetUpRace(CourseSpec spec = {}) {
        TweenController* race = BuildCourse(spec);
        Frame(kStep);
        return race;
    }
    /// The start press and the end of the count-down: racer 0 out, the race running.
    static void StartRace(TweenController* race) {
        race->startEffect();
        race->race = true;
    }
    /// Seconds until racer `index` is released (its allowMove set), or -1 within `limit`.
    static double TimeUntilReleased(TweenController* race, int index, double limit = 3) {
        for (double t = 0; t < limit; t += kStep) {
            if (race->oppCars[index].carPos->allowMove) return t;
            Frame(kStep);
        }
        return -1;
    }
};

TEST_F(RaceRelease, AHeldPedalReleasesOnTheClockFromTheStartPress) {
    TweenController* race = SetUpRace();
    StartRace(race);
    EXPECT_FLOAT_EQ(race->touchTimer, -0.2f);
    EXPECT_EQ(race->allowMoveFlag, 1);
    TouchpadController::touching = true;
    // 0.35 s to the second racer (the clock starts at -0.2), then one every 0.25 s.
    EXPECT_NEAR(TimeUntilReleased(race, 1), 0.35, 0.015);
    EXPECT_NEAR(TimeUntilReleased(race, 2), 0.25, 0.015);
    EXPECT_NEAR(TimeUntilReleased(race, 3), 0.25, 0.015);
    EXPECT_EQ(race->currentOpp, 3);
    EXPECT_EQ(Haptics::lightCount, 4) << "a light tap for every release";
    // A hold past the last racer releases nobody.
    RunFor(1.0, kStep);
    EXPECT_EQ(race->currentOpp, 3);
    EXPECT_EQ(race->allowMoveFlag, 1);
    EXPECT_EQ(Haptics::lightCount, 4);
}

TEST_F(RaceRelease, LiftingAndTouchingAgainDoesNotResetTheClock) {
    TweenController* race = SetUpRace();
    StartRace(race);
    TouchpadController::touching = true;
    ASSERT_NEAR(TimeUntilReleased(race, 1), 0.35, 0.015);
    // Let go for 0.4 s: the clock runs on, so the next touch releases at once.
    TouchpadController::touching = false;
    RunFor(0.4, kStep);
    EXPECT_FALSE(race->oppCars[2].carPos->allowMove);
    TouchpadController::touching = true;
    EXPECT_NEAR(TimeUntilReleased(race, 2), 0.0, 0.015);
    // A short lift inside the interval keeps the release on time.
    TouchpadController::touching = false;
    RunFor(0.1, kStep);
    TouchpadController::touching = true;
    EXPECT_NEAR(TimeUntilReleased(race, 3), 0.15, 0.015);
}

TEST_F(RaceRelease, ANewHoldPlaysOneCommanderLineAtFullVolume) {
    TweenController* race = SetUpRace();
    auto* sound = GameObject::Create("Sound")->AddComponent<SoundManager>();
    for (const char* name : {"Line1", "Line2"}) sound->CommanderFX.push_back(AudioClip::Create(name, 44100 * 5, 1, 44100));
    Frame(kStep);
    // Every line that has started on the effects source, by its voice.
    std::set<uint64_t> lines;
    auto listen = [&] {
        for (const AudioVoice& v : sound->soundFx->Voices()) {
            EXPECT_TRUE(v.clip == sound->CommanderFX[0] || v.clip == sound->CommanderFX[1]);
            EXPECT_FLOAT_EQ(v.volume, 1);
            lines.insert(v.id);
        }
    };
    StartRace(race);
    Frame(kStep);
    listen();
    EXPECT_TRUE(lines.empty()) << "the start press says nothing";

    auto hold = [&](double seconds) {
        TouchpadController::touching = true;
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) Frame(kStep), listen();
    };
    auto lift = [&](double seconds) {
        TouchpadController::touching = false;
        RunFor(seconds, kStep);
    };
    hold(0.3);
    EXPECT_EQ(lines.size(), 1u) << "one line for a hold, however long";
    // Lifting and holding again within 1.5 s of the hold's start counts as the same hold.
    lift(0.01);
    hold(0.1);
    EXPECT_EQ(lines.size(), 1u);
    // Later, a new hold gets a new line.
    lift(1.3);
    hold(0.1);
    EXPECT_EQ(lines.size(), 2u);
    // Once the last racer is out and running, a hold is taken as heard without a line.
    hold(1.5);
    ASSERT_EQ(race->currentOpp, 3);
    lift(1.6);
    hold(0.1);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(RaceRelease, TheBlastPowerRunReleasesWithoutAHoldUntilTheRegroup) {
    TweenController* race = SetUpRace();
    StartRace(race);
    race->fevermodeFlag = 2;
    TweenController::isCrashed = true;  // the run goes on regardless
    EXPECT_NEAR(TimeUntilReleased(race, 1), 0.35, 0.015);
    EXPECT_NEAR(TimeUntilReleased(race, 3), 0.5, 0.025);  // two intervals, each may round up a frame
    EXPECT_EQ(race->fevermodeFlag, 2);
    RunFor(0.3, kStep);
    EXPECT_EQ(race->fevermodeFlag, -1) << "the step after the last release winds the run down";
    RunFor(0.5, kStep);
    EXPECT_EQ(race->currentOpp, 3);
    GameObject* stop = GameObject::Create("Stop");
    for (int i = 0; i < 4; ++i) race->CounOpponentReached(stop);
    EXPECT_EQ(race->fevermodeFlag, 0);
}

TEST_F(RaceRelease, TheNextRacerMovesUpToTheFrontPlaceOnTheCentreLine) {
    TweenController* race = SetUpRace();
    StartRace(race);
    const float front = race->firstOppPercentage;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("release of racer " + std::to_string(k));
        if (k > 0) {
            race->IncrementOpp();
            race->MoveOpponentToTarget();
        }
        TweenController::OppCar& next = race->oppCars[k + 1];
        RunFor(0.1, kStep);
        EXPECT_LT(next.pathPercentage, front) << "on its way";
        RunFor(0.16, kStep);
        EXPECT_FLOAT_EQ(next.pathPercentage, front);
        EXPECT_VEC_NEAR(MovingOf(next)->transform()->localPosition(), vec3::zero, 1e-5f);
        EXPECT_FALSE(next.carPos->allowMove) << "moved up, not released";
    }
}

TEST_F(RaceRelease, ArrivalsStepTheFormationForwardAndTheLastReArmsTheGroup) {
    struct Case {
        int group, waypoints;
        std::vector<float> steps, seconds;  // per arrival; the last takes none
    };
    const Case cases[] = {
        {4, 20, {0.042f, 0.0245f, 0.0245f}, {0.5f, 0.25f, 0.25f}},
        {5, 10, {0.084f, 0.049f, 0.049f, 0.049f}, {0.5f, 0.25f, 0.25f, 0.25f}},
        {6, 10, {0.084f, 0.0574f, 0.0574f, 0.0287f, 0.0287f}, {0.5f, 0.25f, 0.25f, 0.25f, 0.25f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("group of " + std::to_string(k.group));
        Runtime::Get().Reset();
        TweenController* race = SetUpRace({.group = k.group, .waypoints = k.waypoints});
        GameObject* stop = GameObject::Create("Stop");
        stop->tag = "stop";
        for (auto& racer : race->oppCars) racer.car->GetComponent<OpponentTrapDetector>()->inTriggerRange = true;
        race->currentOpp = k.group - 1;
        race->allowMoveFlag = 1;
        race->touchTimer = 0.1f;
        for (int n = 0; n < k.group; ++n) {
            TweenController::OppCar& racer = race->oppCars[n];
            racer.pathPercentage = 0.4f - 0.01f * static_cast<float>(n);
            const float before = racer.pathPercentage;
            race->CounOpponentReached(stop);
            EXPECT_EQ(race->PrevOpponentReached, n);
            if (n == k.group - 1) break;
            EXPECT_EQ(race->opponentReached, n + 1);
            EXPECT_EQ(stop->tag, "stop");
            RunFor(k.seconds[n] / 2, kStep);
            EXPECT_NEAR(racer.pathPercentage, before + k.steps[n] / 2, k.steps[n] * 0.1f) << "arrival " << n << ", half way";
            RunFor(k.seconds[n] / 2 + 0.02, kStep);
            EXPECT_NEAR(racer.pathPercentage, before + k.steps[n], 1e-5f) << "arrival " << n;
        }
        // The last arrival takes no step, fixes the front place and completes the group.
        const float last = race->oppCars[k.group - 1].pathPercentage;
        RunFor(0.5, kStep);
        EXPECT_EQ(race->oppCars[k.group - 1].pathPercentage, last);
        EXPECT_FLOAT_EQ(race->firstOppPercentage, 0.4f + k.steps[0]);
        EXPECT_EQ(stop->tag, "Untagged") << "a used stop point stops nobody";
        EXPECT_EQ(race->currentOpp, 0);
        EXPECT_EQ(race->opponentReached, 0);
        EXPECT_EQ(race->allowMoveFlag, 0);
        EXPECT_EQ(race->touchTimer, 0);
        for (auto& racer : race->oppCars)
            EXPECT_FALSE(racer.car->GetComponent<OpponentTrapDetector>()->inTriggerRange) << "re-armed";
    }
}

TEST_F(RaceRelease, AnArrivalSendsTheRacerBackToItsFormationOffset) {
    TweenController* race = SetUpRace();
    StartRace(race);
    TweenController::OppCar& racer = race->oppCars[2];  // formation offset -3
    racer.charState->oppXmovemntScript->MergeOpponent();
    RunFor(0.3, kStep);
    EXPECT_VEC_NEAR(MovingOf(racer)->transform()->localPosition(), vec3::zero, 1e-5f);
    race->opponentReached = 2;
    race->CounOpponentReached(nullptr);
    RunFor(0.51, kStep);
    EXPECT_VEC_NEAR(MovingOf(racer)->transform()->localPosition(), Vector3(-3, 0, 0), 1e-5f);
}

}  // namespace
}  // namespace hr::game::test
