// The physics step on a level-sized course: a floor and a grid of static boxes, kinematic capsule
// triggers (the runners) moving through it, and dynamic debris boxes kept tumbling by a kick each
// step. One iteration is one fixed step (sync, pairs, solver, triggers, message dispatch).
// Scale 1 is about 2,000 colliders, scale 4 about 8,000. Goals in a release build: at most 0.5 ms
// per step at scale 1, and scale 4 at most five times scale 1.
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

void BM_PhysicsStep(benchmark::State& state) {
    InitEngine();
    RegisterComponent<RunnerSensor, Behaviour>("RunnerSensor");
    Course course = Build(static_cast<int>(state.range(0)));
    int step = 0;
    for (int i = 0; i < 100; ++i) {  // settle the debris and fill the trees
        Advance(course, step++);
        Physics::Simulate(kStep);
    }
    for (auto _ : state) {
        Advance(course, step++);
        Physics::Simulate(kStep);
    }
    int touches = 0;
    for (Transform* t : course.runners) touches += t->gameObject()->GetComponent<RunnerSensor>()->touches;
    state.counters["colliders"] = course.colliders;
    state.counters["runnerTouchesPerStep"] = static_cast<double>(touches) / step;
    Runtime::Get().Reset();
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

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
