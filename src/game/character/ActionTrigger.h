// An action trigger on the course: every runner passing through it performs one parkour action.
// At start it finds the path position of the action's end point on the course path; on entry, and
// on every physics step while a runner stays inside, it hands the action to the runner's
// character state (so a held action is asked for again each step).
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "game/character/ActionCatalogue.h"

namespace hr {
class Collider;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class ActionTrigger : public Behaviour {
public:
    /// Step of the nearest-point search used when the player racer's speed gives none.
    static constexpr float kFallbackIncrement = 7 * 0.0001f;
    /// Most points the nearest-point search looks at.
    static constexpr int kMaxSearchSteps = 200000;

    ActionCatalogue selectAction = ActionCatalogue::RunState;
    Ref<Transform> wall;                 ///< what the runner turns to face
    int faceDirection = 0;               ///< quarter turns added to the wall's heading
    Ref<Transform> actionEndPoint;       ///< where on the course the action ends
    std::vector<Ref<Transform>> path;    ///< the course path (the race controller's waypoints), taken at start
    float pathIncrementer = 0;           ///< step of the nearest-point search
    float endPathPercentage = 0;         ///< path position of actionEndPoint
    bool rotateDuringAnimChange = false; ///< let the runner turn toward the wall during the action
    float turnOffAnimDelay = 0;          ///< seconds; when not 0 the path transform stops this long after the start
    bool wayPointAnimation = false;      ///< the action follows course waypoints instead of being carried
    std::vector<Ref<Transform>> waypoints;  ///< [startwayPoint, endwayPoint], filled at start
    float finalDistance = 0;             ///< distance the action covers; 0 until first computed
    Ref<Transform> startwayPoint;
    Ref<Transform> endwayPoint;
    float speedMultiplier = 1;           ///< factor on the racer's speed during speed-scaled actions

    /// The path position (0 to 1) whose point on the course curve is nearest to `position`: t walks
    /// from 0 in steps of `increment` (the fallback step when it is not positive, and never more
    /// than kMaxSearchSteps points); the first of equally near points wins.
    static float NearestPathPosition(const std::vector<Ref<Transform>>& course, const Vector3& position,
                                     float increment);
    /// Sum of the local-position distances between consecutive course waypoints from the one at the
    /// start waypoint's local position to the one at the end waypoint's (searched after the start);
    /// 0 when either is missing.
    static float WaypointDistance(const std::vector<Ref<Transform>>& course, const Transform* start,
                                  const Transform* end);

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    static void Bind(TypeBuilder<ActionTrigger>& b);

private:
    void Act(Collider* other);
};

}  // namespace hr::game
