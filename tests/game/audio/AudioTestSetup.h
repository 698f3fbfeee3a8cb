// A level with the sound manager prefab in it, saved settings in a file of the test's own, and
// helpers to run frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Runtime.h"
#include "core/Time.h"
#include "game/audio/SoundManager.h"
#include "platform/Prefs.h"
#include "support/Ok.h"
#include "support/Files.h"

namespace hr::test {

inline std::string AudioFixture(const std::string& name) {
    return std::string(HR_FIXTURES_DIR) + "/game/audio/" + name;
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        prefsFile_ = (tmp_.path() / "prefs.json").string();
        std::filesystem::remove(prefsFile_);
        ASSERT_TRUE(test::Ok(Prefs::Open(prefsFile_)));
    }
    void TearDown() override {
        Time::timeScale = 1;
        Runtime::Get().Reset();
        Prefs::ResetForTests();
        std::filesystem::remove(prefsFile_);
    }
    /// Loads the level and runs its first frame (the manager wakes and starts).
    void LoadLevel(const std::string& scene = "Level.json") {
        ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(AudioFixture(scene), LoadSceneMode::Single)));
        Frames(1);
        ASSERT_TRUE(m());
    }
    static void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(dt);
    }
    static game::SoundManager* m() { return game::SoundManager::instance.get(); }

    hr::test::TempDir tmp_{"sound"};
    std::string prefsFile_;
};

}  // namespace hr::test
