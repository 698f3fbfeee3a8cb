// The campaign's built-in player. It acts only as a person at the screen would: pointer presses,
// releases and clicks aimed at the widgets on show, found by the entry points they are bound to
// (the start control calls "startButtonPressed", the pedal "touchPadDown", ...). Each frame it looks
// at the game, decides, and queues its events for the next frame's input phase.
//
// Policies:  bot          presses start and holds the pedal only while sending the next racer is
//                         safe (BotSight), or once it has waited long for a safe moment in vain;
//                         after a crash it takes the free continue.
//            hold         presses start and holds the pedal until the level ends; never continues.
//            release-all  taps start and never holds; never continues.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "game/tools/BotSight.h"

namespace hr {
class GameObject;
}

namespace hr::game {

class TweenController;

enum class Policy { bot, hold, releaseAll };

/// "bot", "hold", "release-all"; false for another name.
bool ParsePolicy(const std::string& name, Policy* out);
const char* PolicyName(Policy p);

class CampaignPlayer {
public:
    /// How the level on show stands.
    enum class Race { none, waiting, racing, crashed, won };

    explicit CampaignPlayer(Policy policy) : policy_(policy) {}

    /// Writes what happens in each level (racers sent, pedal held and let go, which racer met
    /// which deadly part where) to `trace`; null writes nothing.
    void SetTrace(std::ostream* trace) { trace_ = trace; }

    /// Looks at the game after a frame at game time `now` and queues what to do next.
    void Act(double now);
    Race race() const { return race_; }
    /// Crashes seen since the last NewLevel.
    int crashes() const { return crashes_; }
    /// Whether the player has given up on a crash (no continue in its policy, or none on show).
    bool gaveUp() const { return gaveUp_; }
    /// A new level scene is on show: forget the last one.
    void NewLevel();

    /// The shown, usable widget bound to `method` (of `component`, when given) by a button's click
    /// or an event trigger's entry, or null.
    static GameObject* ControlFor(const std::string& method, const std::string& component = "");

private:
    void Onwards(double now);
    void Start(double now);
    void Drive(double now);
    void OnCrash(double now);
    void Hold(bool down);
    void Click(GameObject* control);
    void Press(GameObject* control, bool down);
    bool BotWantsToSend() const;
    bool SafeToResume() const;
    static int NextRacer();
    bool HasNextRacer() const;
    GameObject* Pedal() const;
    void TraceCrash() const;
    void TraceRuns(const TweenController& tc);

    Policy policy_;
    BotSight sight_;
    Race race_ = Race::none;
    int crashes_ = 0;
    bool wasCrashed_ = false;
    bool holding_ = false;
    bool gaveUp_ = false;
    double crashedAt_ = 0;
    bool continueShown_ = false;  // the crash screen's continue control has come up
    double continueShownAt_ = 0;
    double now_ = 0;
    double real_ = 0;             // real (unscaled) time: taps are a person's, and an advert may stop the game
    double tappedAt_ = -1e9;      // in real time
    double lookedAt_ = -1e9;      // when a control to come up was last looked for, in real time
    int onwardsFrames_ = 0;       // frames shown between levels, for looking over them now and then
    int progress_ = -1;           // the group's release state when the bot began to wait
    double waitingSince_ = 0;
    Ref<GameObject> held_;  // the widget the pointer is down on
    Ref<GameObject> startControl_;  // the start control, once found
    std::ostream* trace_ = nullptr;
    struct TracedRun {
        bool out = false;
        std::vector<std::pair<double, Vector3>> foretold;
        float worst = 0;
        double worstAt = 0;
        Vector3 where{0, 0, 0};
        float aside = 0;  // farthest from every foretold point
        double lag = 0;   // most seconds behind (or ahead of) the foretold moment at its nearest point
    };
    std::vector<TracedRun> runs_;  // per racer, while traced
};

}  // namespace hr::game
