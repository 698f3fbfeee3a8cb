// The physics step on a level-sized course: a floor and a grid of static boxes, kinematic capsule
// triggers (the runners) moving through it, and dynamic debris boxes kept tumbling by a kick each
// step. One iteration is one fixed step (sync, pairs, solver, triggers, message dispatch).
// Scale 1 is about 2,000 colliders, scale 4 about 8,000. Goals in a release build: at most 0.5 ms
// per step at scale 1, and scale 4 at most five times scale 1.
//
// BM_PhysicsLevel is one of the game's levels as the physics sees it: about 300 colliders, most of
// them static props under a few section objects, a few dozen trigger zones, a dozen obstacles
// moved by game code each step (as tweens move them), eight racers (a kinematic body with a
// trigger capsule, and sensors on a child body) that run, stop and run again through the zones,
// and a few dynamic crates that sleep until a racer's kick wakes them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "reflect/Registry.h"

namespace {

using namespace hr;

constexpr float kCell = 3.0f;  // grid spacing of the static boxes
constexpr float kStep = 0.02f;

/// Counts the trigger messages a runner gets, as a game behaviour would look at them.
class RunnerSensor : public Behaviour {
public:
    int touches = 0;
    void OnTriggerEnter(Collider*) override { ++touches; }
    void OnTriggerStay(Collider*) override { ++touches; }
};

struct Course {
    std::vector<Transform*> runners;
    std::vector<Rigidbody*> debris;
    float length = 0;
    int colliders = 0;
};

Course Build(int scale) {
    Runtime::Get().Reset();
    Course c;
    int side = static_cast<int>(std::ceil(std::sqrt(1900.0f * scale)));
    int statics = 1900 * scale - 1;
    c.length = side * kCell;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({c.length * 0.5f - 25, -0.5f, c.length * 0.5f});
    floor->AddComponent<BoxCollider>()->size = {c.length + 70, 1, c.length + 20};
    GameObject* props = GameObject::Create("Props");
    for (int i = 0; i < statics; ++i) {
        GameObject* go = GameObject::Create("Prop", props->transform());
        go->transform()->SetPosition({(i % side) * kCell, 0.5f, (i / side) * kCell});
        go->transform()->SetEulerAngles({0, static_cast<float>(i * 37 % 90), 0});
        go->AddComponent<BoxCollider>()->size = {1 + (i % 3) * 0.3f, 1, 1};
    }
    for (int i = 0; i < 100 * scale; ++i) {
        GameObject* go = GameObject::Create("Runner" + std::to_string(i));
        int column = (i * 7 + (i / side) * 11) % side;  // runners sharing a row start apart
        go->transform()->SetPosition({column * kCell + 1.5f, 1, (i % side) * kCell});
        go->AddComponent<Rigidbody>()->isKinematic = true;
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->isTrigger = true;
        cap->radius = 0.4f;
        cap->height = 1.8f;
        go->AddComponent<RunnerSensor>();
        c.runners.push_back(go->transform());
    }
    for (int i = 0; i < 36 * scale; ++i) {  // piles of 6 x 6 boxes, one pile per 36
        GameObject* go = GameObject::Create("Debris");
        int pile = i / 36, k = i % 36;
        go->transform()->SetPosition({-4 - pile * 10 - (k % 6) * 1.5f, 0.5f + (k % 2) * 0.2f, (k / 6) * 1.5f});
        go->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        c.debris.push_back(go->AddComponent<Rigidbody>());
    }
    c.colliders = 1 + statics + 100 * scale + 36 * scale;
    return c;
}

/// Runners move 10 units a second along +X, wrapping at the end of the course; one debris box in
/// 36 is kicked up again each step, so the debris never settles for long.
void Advance(Course& c, int step) {
    for (Transform* t : c.runners) {
        Vector3 p = t->position();
        p.x = p.x + 10 * kStep > c.length ? 0 : p.x + 10 * kStep;
        t->SetPosition(p);
    }
    for (size_t i = step % 36; i < c.debris.size(); i += 36) {
        c.debris[i]->AddForce({0.5f, 4, 0.3f}, ForceMode::VelocityChange);
        c.debris[i]->AddTorque({2, 1, 0}, ForceMode::VelocityChange);
    }
}

/// 100 steps to settle bodies and fill the trees, then one step per iteration; returns the steps run.
template <class Move>
int RunSteps(benchmark::State& state, Move&& move) {
    int step = 0;
    for (int i = 0; i < 100; ++i) {
        move(step++);
        Physics::Simulate(kStep);
    }
    for (auto _ : state) {
        move(step++);
        Physics::Simulate(kStep);
    }
    return step;
}

void BM_PhysicsStep(benchmark::State& state) {
    InitEngine();
    RegisterComponent<RunnerSensor, Behaviour>("RunnerSensor");
    Course course = Build(static_cast<int>(state.range(0)));
    int step = RunSteps(state, [&](int k) { Advance(course, k); });
    int touches = 0;
    for (Transform* t : course.runners) touches += t->gameObject()->GetComponent<RunnerSensor>()->touches;
    state.counters["colliders"] = course.colliders;
    state.counters["runnerTouchesPerStep"] = static_cast<double>(touches) / step;
    Runtime::Get().Reset();
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

/// A behaviour on a trigger zone, taking its racers' messages as a trap does.
class ZoneSensor : public Behaviour {
public:
    int touches = 0;
    void OnTriggerEnter(Collider*) override { ++touches; }
    void OnTriggerStay(Collider*) override { ++touches; }
    void OnTriggerExit(Collider*) override { ++touches; }
};

/// A behaviour with no contact handlers: racers and zones carry some of these too.
class Idle : public Behaviour {};

struct Level {
    std::vector<Transform*> racers;
    std::vector<Transform*> obstacles;
    std::vector<Vector3> obstacleHome;
    std::vector<Rigidbody*> crates;
    int colliders = 0;
};

constexpr float kLevelLength = 240;  // racers run along +Z from 0 to here

Level BuildLevel() {
    Runtime::Get().Reset();
    Level l;
    GameObject* root = GameObject::Create("Level");
    GameObject* floor = GameObject::Create("Floor", root->transform());
    floor->transform()->SetPosition({0, -0.5f, kLevelLength * 0.5f});
    floor->AddComponent<BoxCollider>()->size = {30, 1, kLevelLength + 40};
    ++l.colliders;
    // Six sections of 40 static props each: walls, rails, crates and lamp posts either side of the track.
    for (int s = 0; s < 6; ++s) {
        GameObject* section = GameObject::Create("Section" + std::to_string(s), root->transform());
        section->transform()->SetPosition({0, 0, s * 40.0f});
        for (int i = 0; i < 40; ++i) {
            GameObject* go = GameObject::Create("Prop", section->transform());
            float side = i % 2 ? 1.0f : -1.0f;
            go->transform()->SetLocalPosition({side * (4.5f + (i % 5) * 1.3f), 0.6f + (i % 3) * 0.4f, i * 1.0f});
            go->transform()->SetLocalEulerAngles({0, static_cast<float>(i * 23 % 45), 0});
            if (i % 8 == 7) {
                auto* ball = go->AddComponent<SphereCollider>();
                ball->radius = 0.5f;
            } else {
                go->AddComponent<BoxCollider>()->size = {1 + (i % 3) * 0.5f, 1.2f, 0.8f};
            }
            if (i % 10 == 0) go->AddComponent<Idle>();
            ++l.colliders;
        }
        // Four trigger zones per section across the track (traps, coins, checkpoints).
        for (int z = 0; z < 4; ++z) {
            GameObject* go = GameObject::Create("Zone", section->transform());
            go->transform()->SetLocalPosition({0, 1, 5 + z * 9.0f});
            auto* box = go->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {8, 2, 2 + z};
            go->AddComponent<ZoneSensor>();
            go->AddComponent<Idle>();
            ++l.colliders;
        }
        // Two moving obstacles per section, one solid and one a trigger (a swinging blade's edge).
        for (int m = 0; m < 2; ++m) {
            GameObject* go = GameObject::Create("Obstacle", section->transform());
            Vector3 home{0, 1, 12 + m * 18.0f};
            go->transform()->SetLocalPosition(home);
            auto* box = go->AddComponent<BoxCollider>();
            box->size = {1.5f, 1.5f, 0.5f};
            box->isTrigger = m == 1;
            if (m == 1) go->AddComponent<ZoneSensor>();
            l.obstacles.push_back(go->transform());
            l.obstacleHome.push_back(home);
            ++l.colliders;
        }
    }
    for (int r = 0; r < 8; ++r) {
        GameObject* go = GameObject::Create("Racer" + std::to_string(r));
        go->transform()->SetPosition({-3 + (r % 4) * 2.0f, 0, -5.0f - r * 3});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->isTrigger = true;
        cap->center = {0, 0.95f, 0};
        cap->radius = 0.4f;
        cap->height = 1.8f;
        go->AddComponent<RunnerSensor>();
        go->AddComponent<Idle>();
        GameObject* sensors = GameObject::Create("Sensors", go->transform());
        sensors->AddComponent<Rigidbody>()->isKinematic = true;
        for (int k = 0; k < 3; ++k) {
            GameObject* sensor = GameObject::Create("Sensor", sensors->transform());
            auto* c = sensor->AddComponent<CapsuleCollider>();
            c->isTrigger = true;
            c->center = {0, 0.9f, 0.2f * k};
            c->radius = 0.3f + 0.2f * k;
            c->height = 1.6f;
            sensor->AddComponent<RunnerSensor>();
        }
        l.racers.push_back(go->transform());
        l.colliders += 4;
    }
    for (int k = 0; k < 3; ++k) {
        GameObject* go = GameObject::Create("Crate");
        go->transform()->SetPosition({2.5f, 0.4f, 30 + k * 70.0f});
        go->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        l.crates.push_back(go->AddComponent<Rigidbody>());
        ++l.colliders;
    }
    return l;
}

/// Racers run at their own speeds, each standing still for one second in four (waiting at a trap),
/// and start again from the beginning at the end; obstacles swing across the track; every two
/// seconds a crate is kicked.
void AdvanceLevel(Level& l, int step) {
    float t = step * kStep;
    for (size_t r = 0; r < l.racers.size(); ++r) {
        bool waiting = (step / 50 + static_cast<int>(r)) % 4 == 0;
        if (waiting) continue;
        Vector3 p = l.racers[r]->position();
        p.z += (6 + r) * kStep;
        if (p.z > kLevelLength) p.z = -5;
        l.racers[r]->SetPosition(p);
    }
    for (size_t m = 0; m < l.obstacles.size(); ++m)
        l.obstacles[m]->SetLocalPosition(l.obstacleHome[m] + Vector3(3 * std::sin(t * 2 + m), 0, 0));
    if (step % 100 == 0) l.crates[(step / 100) % l.crates.size()]->AddForce({0, 3, 1}, ForceMode::VelocityChange);
}

void BM_PhysicsLevel(benchmark::State& state) {
    InitEngine();
    RegisterComponent<RunnerSensor, Behaviour>("RunnerSensor");
    RegisterComponent<ZoneSensor, Behaviour>("ZoneSensor");
    RegisterComponent<Idle, Behaviour>("Idle");
    Level level = BuildLevel();
    int step = RunSteps(state, [&](int k) { AdvanceLevel(level, k); });
    int touches = 0;
    for (Transform* t : level.racers)
        for (RunnerSensor* s : t->gameObject()->GetComponentsInChildren<RunnerSensor>()) touches += s->touches;
    state.counters["colliders"] = level.colliders;
    state.counters["racerTouchesPerStep"] = static_cast<double>(touches) / step;
    Runtime::Get().Reset();
}
BENCHMARK(BM_PhysicsLevel)->Unit(benchmark::kMicrosecond);

/// One ray straight down from above each runner, as level start-up does for its racers.
void BM_Raycast(benchmark::State& state) {
    InitEngine();
    Course course = Build(1);
    Physics::Simulate(kStep);
    size_t i = 0;
    for (auto _ : state) {
        Vector3 p = course.runners[i++ % course.runners.size()]->position();
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(p + Vector3(0, 10, 0), {0, -1, 0}, hit, 20));
    }
    Runtime::Get().Reset();
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
