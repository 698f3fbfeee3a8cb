// Shared set-up of the trap tests: a clean runtime with the engine's and the game's types
// registered, and helpers that build the small trap rigs the tests drive.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/traps/TrapStatus.h"
#include "game/traps/TrapTweenScript.h"
#include "game/GameSetup.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "support/Recorder.h"

namespace hr::game::test {

class TrapTest : public hr::test::RuntimeTest {
protected:
    void SetUp() override {
        hr::test::RuntimeTest::SetUp();
        InitGame();
    }

public:  // helpers shared with the tests' free functions

    /// Runs frames of 1/60 s until `seconds` of game time have passed since the test began.
    void RunUntil(double seconds) {
        while (frames_ < static_cast<int>(seconds * 60.0 + 0.5)) Frame(), ++frames_;
    }
    double now() const { return frames_ / 60.0; }

    static MaterialPtr Mat(const std::string& name, const Color& c) {
        auto m = std::make_shared<Material>();
        m->name = name;
        m->SetColor(c);
        m->SetColor("_EmissionColor", Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1));
        return m;
    }
    static constexpr Color kRed{1, 0.17f, 0.17f, 1};
    static constexpr Color kYellow{1, 0.76f, 0.1f, 1};
    static constexpr Color kGreen{0.1f, 0.85f, 0.25f, 1};

    /// A status with the three stage materials.
    static TrapStatus* MakeStatus(GameObject* go) {
        auto* s = go->AddComponent<TrapStatus>();
        s->redMat = Mat("LightRed", kRed);
        s->yellowMat = Mat("LightYellow", kYellow);
        s->greenMat = Mat("LightGreen", kGreen);
        return s;
    }
    /// A light with a material of its own, as a scene would give it.
    static MeshRenderer* MakeLight(const char* name, Transform* parent) {
        auto* r = GameObject::Create(name, parent)->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(Mat("Scene", Color(0.2f, 0.2f, 0.2f, 1)));
        return r;
    }
    /// A moving part whose motion is switched off, so a test moves it by hand.
    static TrapTweenScript* MakeStillPart(const char* name, Transform* parent, float moveDistance) {
        auto* part = GameObject::Create(name, parent)->AddComponent<TrapTweenScript>();
        part->moveDistance = moveDistance;
        part->SetEnabled(false);
        return part;
    }
    static bool ColorNear(const Color& a, const Color& b, float eps = 1e-4f) {
        return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
    }

    int frames_ = 0;
};

}  // namespace hr::game::test
