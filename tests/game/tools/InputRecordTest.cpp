// The campaign's record: the pointer events its player queues are noted with the paths of their
// widgets (siblings of one name told apart as dumps tell them) and still reach the frame unchanged;
// an event the timeline cannot express, or a file that cannot be written, is reported.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/Input.h"
#include "game/GameTest.h"
#include "game/tools/InputRecord.h"

namespace hr::game::test {
namespace {

class InputRecording : public GameTest {
protected:
    void TearDown() override {
        Input::TakePointerEvents();
        GameTest::TearDown();
    }
    static void Queue(PointerEvent::Kind kind, GameObject* target) {
        PointerEvent e;
        e.kind = kind;
        if (target) e.target = RefBase(target);
        Input::QueuePointer(e);
    }
    static std::string TempFile(const std::string& name) {
        return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".json")).string();
    }
};

TEST_F(InputRecording, EventsAreNotedWithTheirWidgetsPathsAndStillReachTheFrameInOrder) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* first = GameObject::Create("Button", canvas->transform());
    GameObject* second = GameObject::Create("Button", canvas->transform());
    const std::string file = TempFile("holdrun-record");
    InputRecord record(file);
    std::string error;
    Queue(PointerEvent::Kind::Down, second);
    Queue(PointerEvent::Kind::Click, first);
    ASSERT_TRUE(record.Capture(0.5, &error)) << error;
    const std::vector<PointerEvent> taken = Input::TakePointerEvents();
    ASSERT_EQ(taken.size(), 2u) << "the frame still gets the player's events";
    EXPECT_TRUE(taken[0].kind == PointerEvent::Kind::Down && taken[0].target.Resolve() == second);
    EXPECT_TRUE(taken[1].kind == PointerEvent::Kind::Click && taken[1].target.Resolve() == first);
    Queue(PointerEvent::Kind::Up, second);
    ASSERT_TRUE(record.Capture(1.25, &error)) << error;
    Input::TakePointerEvents();  // the frame at 1.25
    ASSERT_TRUE(record.Capture(1.5, &error)) << "a frame without events adds nothing";
    ASSERT_EQ(record.size(), 3u);
    ASSERT_TRUE(record.Write(&error)) << error;

    std::ifstream in(file);
    const nlohmann::json written = nlohmann::json::parse(in);
    std::filesystem::remove(file);
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"t": 0.5, "pointer": "down", "target": "Canvas/Button#2"},
        {"t": 0.5, "pointer": "click", "target": "Canvas/Button"},
        {"t": 1.25, "pointer": "up", "target": "Canvas/Button#2"}])");
    EXPECT_EQ(written, expected);
}

TEST_F(InputRecording, AnEventAimedAtNoWidgetOrAFileThatCannotBeWrittenIsReported) {
    InputRecord record(TempFile("holdrun-record-none"));
    std::string error;
    Queue(PointerEvent::Kind::Click, nullptr);  // a press at a screen position, as a window makes
    EXPECT_FALSE(record.Capture(2, &error));
    EXPECT_NE(error.find("aims at no object"), std::string::npos) << error;
    EXPECT_EQ(Input::TakePointerEvents().size(), 1u) << "the event still goes to the frame";

    InputRecord unwritable("/nonexistent-folder/record.json");
    EXPECT_FALSE(unwritable.Write(&error));
    EXPECT_EQ(error, "cannot write /nonexistent-folder/record.json");
}

}  // namespace
}  // namespace hr::game::test
