// The fixture of the game-flow tests: a four-racer course with the game-flow screens on top
// (tests/fixtures/flow/level4.json), loaded as a given level number, with helpers that press the
// start button, run the race to its finish and read the analytics the run wrote.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Runtime.h"
#include "core/Time.h"
#include "game/GameTest.h"
#include "game/flow/UiManager.h"
#include "game/race/TouchpadController.h"
#include "game/race/TweenController.h"
#include "platform/Analytics.h"
#include "platform/Haptics.h"
#include "platform/Prefs.h"
#include "support/JsonLines.h"
#include "support/Files.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace hr::game::test {

class FlowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Prefs::ResetForTests();
        analytics_ = (tmp_.path() / "analytics.jsonl").string();
        std::filesystem::remove(analytics_);
        Analytics::Open(analytics_);
    }
    void TearDown() override {
        Analytics::Close();
        std::filesystem::remove(analytics_);
        GameTest::TearDown();
    }

    /// Loads the course as level `level` (the scene's own number: there is no level manager here)
    /// and runs its first frame.
    UiManager* LoadLevel(int level, const std::string& fixture = "flow/level4.json") {
        Status loaded = Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/" + fixture, LoadSceneMode::Single);
        EXPECT_TRUE(loaded) << loaded.ToString();
        UiManager* ui = UiManager::instance.get();
        EXPECT_TRUE(ui);
        if (ui) ui->levelNum = level;
        Frame();
        return ui;
    }
    /// Level 1 with the start pressed and the first racer a little way out.
    UiManager* Racing() {
        UiManager* ui = LoadLevel(1);
        ui->startButtonPressed();
        RunFor(0.3);
        return ui;
    }
    static TweenController* Race() { return TweenController::instance.get(); }
    static bool Active(const std::string& path) {
        GameObject* go = FindObjectByPath(path);
        return go && go->activeInHierarchy();
    }
    static std::string TextAt(const std::string& path) {
        GameObject* go = FindObjectByPath(path);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    /// The start press, then the pedal held until every racer has crossed the finish.
    static void RaceToTheFinish(UiManager* ui, double limit = 40) {
        ui->startButtonPressed();
        TouchpadController::touching = true;
        for (double t = 0; t < limit && !Race()->isLevelComplete; t += kFrame) Frame();
        TouchpadController::touching = false;
    }
    /// The progression texts the game analytics received so far.
    std::vector<std::string> Progressions() {
        Analytics::Flush();
        std::vector<std::string> out;
        for (const auto& line : hr::test::ReadJsonLines(analytics_))
            if (line.value("service", "") == "game") out.push_back(line.value("progression", ""));
        return out;
    }
    std::vector<nlohmann::json> AppEvents() {
        Analytics::Flush();
        std::vector<nlohmann::json> out;
        for (const auto& line : hr::test::ReadJsonLines(analytics_))
            if (line.value("service", "") == "app") out.push_back(line);
        return out;
    }
    static bool ButtonsEnabled(UiManager* ui) {
        for (const Ref<Button>& b : ui->buttons)
            if (!b || !b->enabled()) return false;
        return !ui->buttons.empty();
    }

    hr::test::TempDir tmp_{"flow"};
    std::string analytics_;
};

}  // namespace hr::game::test
