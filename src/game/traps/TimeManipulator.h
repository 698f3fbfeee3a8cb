// The time warp between drift zones. After the player's racer leaves a drift zone, game time runs
// faster on the way to the next zone's entry: 1 + (1 - a) where a, the share of the way still to
// go, is above 0.5, and 1 + a below it (so 1.5 at halfway), back to exactly 1 within 5 units of
// the entry. Past the last entry the component switches itself off.
//
// The time scale is one value the whole game shares (slow-motion zones, hints, the finish look and
// the end screens set it too), so the warp writes it only while it is warping, and once more when a
// warp ends, to hand back normal speed. Outside a warp it leaves the time scale alone, which lets a
// slow-motion zone in the same level do its work.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CarPositionStatus;

class TimeManipulator : public Behaviour {
public:
    static constexpr float kNearEntry = 5;  ///< within this distance of the next entry time runs at 1

    std::vector<Ref<Transform>> driftEntries;  ///< the drift zones' entry points in course order
    int entryIndex = 0;                        ///< the entry the player heads for
    float timeScale = 1;                       ///< the warp's time scale
    float curDistance = 0;                     ///< the player's distance to that entry
    float disToNextEntry = 0;                  ///< that distance when the warp began
    float percentDisLeft = 0;                  ///< curDistance / disToNextEntry
    bool changeTimeScale = false;              ///< a warp is running

    /// The player has left a drift zone: the warp towards the next entry begins.
    void driftZoneExit();
    /// The warp's time scale for a share `a` of the way still to go (`current` at exactly 0.5).
    static float WarpScale(float a, float current);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<TimeManipulator>& b);

private:
    Routine StartAfterSettling();
    float PlayerDistanceTo(int entry) const;
    void EndWarp();

    Ref<CarPositionStatus> subscribed_;  // whose OnExitingDriftZone holds driftZoneExit
    Event<>::Token token_ = 0;
    bool ready_ = false;                 // the start routine has run
};

}  // namespace hr::game
