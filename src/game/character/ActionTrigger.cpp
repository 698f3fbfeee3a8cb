/*
 * Hands one parkour action to a runner that touches a trigger. Start takes the course from the
 * race controller and turns the end point into a path fraction. Act, run on entry and again on
 * each stay, passes that fraction and a distance to the runner's PerformAction.
 */
#include "game/character/ActionTrigger.h"

#include <cmath>
#include <limits>

#include "core/GameObject.h"
#include "game/character/CharStateScript.h"
#include "game/race/TweenController.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"
#include "tween/PathCurve.h"

namespace hr::game {

void ActionTrigger::Bind(TypeBuilder<ActionTrigger>& b) {
    using T = ActionTrigger;
    b.Field("selectAction", &T::selectAction)
        .Field("wall", &T::wall)
        .Field("faceDirection", &T::faceDirection)
        .Field("actionEndPoint", &T::actionEndPoint)
        .Field("path", &T::path)
        .Field("pathIncrementer", &T::pathIncrementer)
        .Field("endPathPercentage", &T::endPathPercentage)
        .Field("rotateDuringAnimChange", &T::rotateDuringAnimChange)
        .Field("turnOffAnimDelay", &T::turnOffAnimDelay)
        .Field("wayPointAnimation", &T::wayPointAnimation)
        .Field("waypoints", &T::waypoints)
        .Field("finalDistance", &T::finalDistance)
        .Field("startwayPoint", &T::startwayPoint)
        .Field("endwayPoint", &T::endwayPoint)
        .Field("speedMultiplier", &T::speedMultiplier);
}

void ActionTrigger::Start() {
    TweenController* race = TweenController::instance.get();
    // Must come before the search below, which reads both values. A carSpeed of 7 gives a step of
    // 0.0007; without a race controller the bound path and step stay in use.
    if (race) {
        path = race->waypoints;
        pathIncrementer = race->playerCar.carSpeed * 0.0001f;
    }
    if (Transform* end = actionEndPoint.get())
        endPathPercentage = NearestPathPosition(path, end->position(), pathIncrementer);
    waypoints = {startwayPoint, endwayPoint};
}

float ActionTrigger::NearestPathPosition(const std::vector<Ref<Transform>>& course, const Vector3& position,
                                         float increment) {
    std::vector<Vector3> points;
    for (const Ref<Transform>& w : course)
        if (Transform* t = w.get()) points.push_back(t->position());
    if (points.size() < 2) return 0;
    // A level without a player racer leaves its speed, and with it the step, at 0: the racers'
    // own speed gives the step then, and the walk is bounded either way.
    const float step = increment > 0 ? increment : kFallbackIncrement;
    // The step is rounded so that the samples end on the path's end: 0.0007 gives 1428 intervals,
    // each 1/1428 long. A step above 1 gives a count of 0, and only t = 0 is looked at.
    const double count = std::min(std::floor(1.0 / step), static_cast<double>(kMaxSearchSteps));
    const float spacing = count > 0 ? static_cast<float>(1.0 / count) : 1.0f;
    float best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i <= static_cast<int>(count); ++i) {
        const float t = spacing * static_cast<float>(i);
        const float d = SqrMagnitude(PointOnPath(points, t) - position);
        if (d < bestDistance) bestDistance = d, best = t;
    }
    return best;
}

float ActionTrigger::WaypointDistance(const std::vector<Ref<Transform>>& course, const Transform* start,
                                      const Transform* end) {
    if (!start || !end) return 0;
    // Markers are matched by local position, not identity, so a marker may be a separate object
    // from the course waypoint it stands on.
    auto find = [&](const Transform* marker, size_t from) -> size_t {
        for (size_t i = from; i < course.size(); ++i)
            if (course[i] && course[i]->localPosition() == marker->localPosition()) return i;
        return course.size();
    };
    const size_t first = find(start, 0);
    if (first == course.size()) return 0;
    // Searching after the start keeps the range forward: with matches at 2 and 5, the sum covers
    // 2-3, 3-4 and 4-5.
    const size_t last = find(end, first + 1);
    if (last == course.size()) return 0;
    float sum = 0;
    for (size_t i = first; i < last; ++i)
        if (course[i] && course[i + 1]) sum += Distance(course[i]->localPosition(), course[i + 1]->localPosition());
    return sum;
}

void ActionTrigger::OnTriggerEnter(Collider* other) { Act(other); }
void ActionTrigger::OnTriggerStay(Collider* other) { Act(other); }

void ActionTrigger::Act(Collider* other) {
    if (!other || !other->gameObject()->GetComponent<CharStateScript>()) return;
    // A carried action passes its end fraction as the distance. A waypoint action measures its
    // length only while finalDistance is 0, so a failed lookup is tried again at the next contact.
    if (!wayPointAnimation)
        finalDistance = endPathPercentage;
    else if (finalDistance == 0 && !waypoints.empty())
        finalDistance = WaypointDistance(path, startwayPoint.get(), endwayPoint.get());
    // The touching object must have a character state, but the action goes to the one on its root.
    CharStateScript* character = other->transform()->root()->gameObject()->GetComponent<CharStateScript>();
    if (!character) return;
    character->PerformAction(selectAction, endPathPercentage, wall.get(), faceDirection, rotateDuringAnimChange,
                             turnOffAnimDelay, finalDistance, !wayPointAnimation, speedMultiplier);
}

}  // namespace hr::game
