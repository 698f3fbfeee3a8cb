// What the campaign's bot sees of a course, and the one question it answers: is sending the next
// racer now safe? It watches as a player does: every deadly part (an object tagged "dead") and
// every trap's stage, frame after frame. Traps move in loops, so from what it has seen it finds
// each part's period and foretells where the part will be; a part whose loop it has not yet seen
// whole counts as being everywhere it has been. A racer's run is foretold from its place on its
// path, its speed and the path's curve, up to the next stop point or the finish.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <iosfwd>
#include <vector>

#include "core/Object.h"
#include "physics/Collider.h"

namespace hr::game {

class TrapStatus;
class TweenController;

class BotSight {
public:
    /// Records the course as it is at game time `now` (after a frame), and how the racers of
    /// `race` that are out take the actions on their way.
    void Observe(double now, const TweenController* race = nullptr);
    /// Whether the racer at `racer` of the group, set off `delay` seconds from now, reaches the
    /// next stop point (or the finish) without meeting a deadly part or a trap foretold red.
    bool SafeToSend(const TweenController& race, int racer, double delay) const;
    /// The run SafeToSend foretells: the racer's feet at each moment, to the end of its run.
    std::vector<std::pair<double, Vector3>> ForetellRun(const TweenController& race, int racer, double delay) const;
    /// Forgets everything seen on the course (a new scene); what it has learnt of the actions'
    /// timing it keeps, as a player does from one level to the next.
    void Clear();
    /// One line per deadly part and trap within `reach` metres of `near`: its name and the loop
    /// found for it (for the campaign's trace).
    void Describe(std::ostream& out, const Vector3& near, float reach) const;

    /// A value seen over time (a part's bounds and deadliness, a trap's stage).
    struct Signal {
        static constexpr int kWidth = 13;
        struct Sample {
            double t;
            float v[kWidth];
        };
        /// Samples in time order in one block of memory (the loop search reads them many times
        /// over): added at the back, dropped from the front.
        class Samples {
        public:
            size_t size() const { return items_.size() - head_; }
            bool empty() const { return size() == 0; }
            const Sample& operator[](size_t i) const { return items_[head_ + i]; }
            const Sample& front() const { return items_[head_]; }
            const Sample& back() const { return items_.back(); }
            const Sample* begin() const { return items_.data() + head_; }
            const Sample* end() const { return items_.data() + items_.size(); }
            void push_back(const Sample& s) { items_.push_back(s); }
            /// The dropped ones are let go of in blocks, so each drop costs little on average.
            void pop_front() {
                if (++head_ * 2 >= items_.size()) {
                    items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(head_));
                    head_ = 0;
                }
            }

        private:
            std::vector<Sample> items_;
            size_t head_ = 0;
        };
        Samples samples;
        double steps = 0;        ///< the squared changes from each sample to the next, summed
        double period = 0;       ///< seconds of its loop; 0 while unknown
        double periodAt = -1e9;  ///< when the period was last worked out
        size_t refinedWith = 0;  ///< samples it was last worked out to a fraction of a frame from
        size_t lead = 0;         ///< samples from the front that are all the first one (a rest before any move)

        void Add(const Sample& s, double keepSeconds);
        /// Works out the loop from the samples (a part at rest loops every frame).
        void FindPeriod();
        /// Seconds from one working out of the loop to the next.
        double SearchGap() const;
        /// The samples that foretell time `t`, within `window` seconds: those a whole number of
        /// loops before it, or, with no loop known, every sample.
        template <class F>
        void Foretell(double t, double window, F&& visit) const;
    };

private:
    struct Part {
        Ref<Collider> collider;
        Collider::LocalShape shape;   // in the object's own space
        bool everDeadly = false;
        Vector3 sweptMin{0, 0, 0}, sweptMax{0, 0, 0};  // world bounds of everywhere it has been deadly
        Signal seen;                  // world position, right and forward axes, scale, deadly
        bool turned = false;          // the turn last sampled and the axes worked out from it
        Quaternion turn{1, 0, 0, 0};
        Vector3 right{1, 0, 0}, forward{0, 0, 1};
        bool passed = false;  // left behind by the whole group: no longer watched
    };
    struct Trap {
        Ref<TrapStatus> status;
        Vector3 position{0, 0, 0};
        bool cycles = false;  // the stage has changed since the trap was first seen
        Signal seen;          // stage
        bool passed = false;  // left behind by the whole group: no longer watched
    };
    /// An action trigger on the course: where it lies along the racers' path and which action it
    /// starts. How a racer's body goes on past it the bot learns from the racers it watches: from
    /// one taking this very trigger, else from the last one seen taking an action of its kind.
    struct Action {
        double fraction = 0;
        int kind = 0;
    };
    using Cost = std::vector<std::pair<double, double>>;
    /// One racer as the bot follows it through the actions.
    struct Follow {
        bool out = false;
        double fraction = 0;
        double at = 0;
        int region = -1;     // the last action it has passed, -1 before the first
        double extra = 0;    // seconds since it reached that action
        Cost lost;           // and how many metres past the action its body was at each of them
        bool whole = false;  // it came into the region by taking the action
        std::vector<Vector3> points;  // its path
    };
    template <class F>
    bool Foretold(const TweenController& race, int index, double delay, bool wholeBody, F&& meets) const;
    /// The moments of a foretold run (a long body's front and back too with `wholeBody`), and in
    /// `reaches` whether it ends at a stop point or the finish.
    std::vector<std::pair<double, Vector3>> RunOf(const TweenController& race, int index, double delay, bool wholeBody,
                                                  bool* reaches) const;
    void Glance();
    void FindActions(const TweenController& race);
    void FollowRacers(const TweenController& race, double dt);
    int RegionOf(double fraction) const;
    /// The room a racer takes, as balls over its path point: a runner's death sensor, or a car's body.
    struct Body {
        float radius;
        std::vector<float> heights;  // of the balls' centres above the path point
        float along;                 // the balls are also this far ahead of and behind the point
    };
    static Body BodyOf(const GameObject* racer);
    /// The box around the room a racer's body at `feet` takes.
    static ColliderBounds RoomAt(const Vector3& feet, const Body& body);
    /// Whether a racer at `feet` at time `t` meets one of the parts `near` (or a red trap of `near`).
    bool MeetsPart(const Vector3& feet, double t, const Body& body, double window, const std::vector<const Part*>& near) const;
    /// The world box of what every racer still has to run: its path from the waypoint before the
    /// one it last passed on. False without a race.
    static bool CourseAhead(const TweenController& race, Vector3& min, Vector3& max);
    bool MeetsRedTrap(const Vector3& racer, double t, double window, const std::vector<const Trap*>& near) const;

    std::vector<Part> parts_;
    std::vector<Trap> traps_;
    std::vector<ColliderBounds> ends_;  // where runs end: the stop points still to be used, the finish
    std::vector<Action> actions_;  // by fraction along the path
    bool actionsFound_ = false;
    double pathLength_ = 0;  // metres
    std::vector<Follow> follows_;
    /// How a racer's body goes on past an action of each kind: the metres past it at each second
    /// after reaching it, up to the next action, as the last racer seen taking it went.
    static double CostAt(const Cost& cost, double since);
    std::map<int, Cost> actionTime_;
    /// What each action of this course (by its place in actions_) cost the last racer seen taking it.
    std::map<int, Cost> instanceTime_;
    /// The last run foretold and what it was foretold from, for the frames in which nothing of
    /// that changes (the bot asks every frame while it waits).
    struct RunCache {
        bool valid = false;
        int index = -1;
        bool wholeBody = false;
        double fraction = 0, perSecond = 0, along = 0;
        bool scouting = false;
        long costs = 0;
        std::vector<Vector3> points;
        std::vector<ColliderBounds> ends;
        std::vector<std::pair<double, Vector3>> steps;  // seconds into the run, the racer's feet
        bool reaches = false;
    };
    mutable RunCache runCache_;
    long costsSeen_ = 0;  // counts the times what actions cost was written down
    double now_ = 0;
    double glancedAt_ = -1e9;  // when new parts and traps were last looked for
    double sampledAt_ = -1e9;  // when the parts and traps were last sampled
};

}  // namespace hr::game
