// The fixture every game test starts from: the engine and the game's types registered, a clean
// runtime for each test, and helpers that load scenes and run the frame loop.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "game/GameSetup.h"

namespace hr::game::test {

class GameTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        InitGame();
        Runtime::Get().Reset();
    }
    void TearDown() override { Runtime::Get().Reset(); }

    /// Loads a scene file under tests/fixtures (with the project's content) and runs its first frame.
    static void Load(const std::string& fixture) {
        Status loaded = Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/" + fixture, LoadSceneMode::Single);
        ASSERT_TRUE(loaded) << fixture << ": " << loaded.ToString();
        Frame();
    }
    static void Frame(double dt = kFrame) { Runtime::Get().Frame(dt); }
    /// Runs frames until `seconds` of frame time have passed.
    static void RunFor(double seconds, double dt = kFrame) {
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) Frame(dt);
    }
    /// The object at a dump path ("Root/Child#2"), failing the test when there is none.
    static GameObject* At(const std::string& path) {
        GameObject* go = FindObjectByPath(path);
        EXPECT_TRUE(go) << "no object " << path;
        return go;
    }
};

}  // namespace hr::game::test
