// The levels tests' fixture: the game's types, a clean runtime, the fixture content folder (tiny
// level scenes, the level map and a small upgrade screen) and a saved settings store of the test's
// own, with helpers to seed it, load scenes by name and run frames.
#pragma once

#include <gtest/gtest.h>

#include "support/Files.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/Content.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/GameTest.h"
#include "platform/Prefs.h"

namespace hr::game::test {

inline std::string LevelsContent() { return std::string(HR_FIXTURES_DIR) + "/levels/content"; }

class LevelsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(Content::SetDir(LevelsContent()));
        dir_ = tmp_.path() / "data";
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(Prefs::Open((dir_ / "prefs.json").string()));
    }
    void TearDown() override {
        Time::timeScale = 1;
        GameTest::TearDown();
        Prefs::ResetForTests();
        std::filesystem::remove_all(dir_);
        (void)Content::SetDir(Content::DefaultDir());
    }

    /// Seeds the store with integer keys.
    static void Saved(std::initializer_list<std::pair<const char*, int>> keys) {
        for (const auto& [k, v] : keys) Prefs::SetInt(k, v);
    }
    static int Int(const std::string& key, int missing = -999) { return Prefs::GetInt(key, missing); }

    /// Loads a scene of the fixture build list by name and runs its first frame.
    static void Open(const std::string& scene) {
        SceneManager::LoadScene(scene);
        Frame();
        ASSERT_EQ(ActiveScene(), scene);
    }
    static std::string ActiveScene() {
        Scene* s = SceneManager::GetActiveScene();
        return s ? s->name : "";
    }
    /// Runs frames until the active scene is `scene` or `seconds` have passed; the seconds it took,
    /// or -1 when it never came.
    static double SecondsUntilScene(const std::string& scene, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            Frame();
            if (ActiveScene() == scene) return t + kFrame;
        }
        return -1;
    }

    hr::test::TempDir tmp_{"levels"};
    std::filesystem::path dir_;
};

}  // namespace hr::game::test
