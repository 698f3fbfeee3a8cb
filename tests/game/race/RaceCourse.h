// Test courses built in code: a ground to stand on, a path of waypoints, spawn points and a race
// controller using the project's racer and look-target prefabs. The controller sets itself up on
// the first frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/character/CharStateScript.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TouchpadController.h"
#include "game/race/TweenController.h"
#include "physics/BoxCollider.h"
#include "reflect/SceneLoader.h"
#include "tween/PathCurve.h"

namespace hr::game::test {

struct CourseSpec {
    int group = 4;
    int waypoints = 10;
    float spacing = 10;   ///< between waypoints along +Z
    bool closed = false;  ///< a loop whose last waypoint lies on its first
};

inline GameObject* Template(const std::string& prefab) {
    Result<GameObject*> t = SceneLoader::Template(prefab);
    EXPECT_TRUE(t.ok()) << t.ToString();
    return t.ok() ? *t : nullptr;
}

/// A path of waypoints: straight along +Z, or round a circle back onto its first point.
inline std::vector<Ref<Transform>> MakePath(const std::string& name, int count, float spacing, bool closed,
                                            float x = 0) {
    GameObject* root = GameObject::Create(name);
    std::vector<Ref<Transform>> path;
    const float radius = spacing * static_cast<float>(count - 1) / 6.2831853f;
    for (int i = 0; i < count; ++i) {
        GameObject* w = GameObject::Create("WP" + std::to_string(i), root->transform());
        if (closed) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count - 1);
            w->transform()->SetPosition(i == count - 1 ? Vector3(radius, 0, 0)
                                                       : Vector3(radius * std::cos(a), 0, radius * std::sin(a)));
        } else {
            w->transform()->SetPosition(Vector3(x, 0, spacing * static_cast<float>(i)));
        }
        path.emplace_back(w->transform());
    }
    return path;
}

/// Builds the course; call Frame() afterwards to let the controller set up.
inline TweenController* BuildCourse(const CourseSpec& spec) {
    GameObject* ground = GameObject::Create("Ground");
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->center = Vector3(0, -0.5f, 0);
    floor->size = Vector3(400, 1, 800);

    GameObject* pedal = GameObject::Create("Pedal");
    auto* touchpad = pedal->AddComponent<TouchpadController>();

    auto* race = GameObject::Create("Race")->AddComponent<TweenController>();
    race->waypoints = MakePath("Path", spec.waypoints, spec.spacing, spec.closed);
    race->oppTemplate = Template("Racer");
    race->lookAtCube = Template("LookTarget");
    race->touchpad = touchpad;
    race->totalNumberOfPlayers = spec.group;
    race->oppCars.resize(spec.group);
    GameObject* spawns = GameObject::Create("Spawns");
    for (int i = 0; i < spec.group; ++i) {
        GameObject* s = GameObject::Create("Spawn" + std::to_string(i), spawns->transform());
        s->transform()->SetPosition(Vector3(0, 0, -2.0f * static_cast<float>(i)));
        race->spawnPoints.emplace_back(s->transform());
    }
    return race;
}

/// The current positions of a path's waypoints.
inline std::vector<Vector3> Points(const std::vector<Ref<Transform>>& path) {
    std::vector<Vector3> out;
    for (const auto& w : path) out.push_back(w->position());
    return out;
}

/// One physics step of the controller alone, of `dt` seconds.
inline void PhysicsStep(TweenController* race, float dt = 0.02f) {
    float saved = Time::deltaTime;
    Time::deltaTime = dt;
    race->FixedUpdate();
    Time::deltaTime = saved;
}

inline CharStateScript* CharacterOf(const TweenController::TweenCar& racer) { return racer.charState.get(); }

inline GameObject* MovingOf(const TweenController::TweenCar& racer) {
    return racer.charState->movingCharacter.get();
}

#define EXPECT_VEC_NEAR(a, b, tol)                                  \
    do {                                                            \
        Vector3 a_ = (a), b_ = (b);                                 \
        EXPECT_NEAR(a_.x, b_.x, tol) << #a " vs " #b;               \
        EXPECT_NEAR(a_.y, b_.y, tol) << #a " vs " #b;               \
        EXPECT_NEAR(a_.z, b_.z, tol) << #a " vs " #b;               \
    } while (0)

}  // namespace hr::game::test
