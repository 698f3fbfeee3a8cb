// The touch pedal and the drag pads, driven through the UI's pointer events.
#include "core/Input.h"
#include "game/GameTest.h"
#include "game/race/TouchpadController.h"
#include "game/race/TouchpadHorizontal.h"
#include "game/race/TouchpadVertical.h"
#include "ui/EventSystem.h"

namespace hr::game::test {
namespace {

class Pedal : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Load("race/pads.json");
    }
    static void Send(PointerEvent::Kind kind, const std::string& target, Vector2 delta = {0, 0}) {
        PointerEvent e;
        e.kind = kind;
        e.target = RefBase(At(target));
        e.delta = delta;
        Input::QueuePointer(e);
    }
};

TEST_F(Pedal, PressAndReleaseSetOneSharedFlag) {
    EXPECT_FALSE(TouchpadController::touching);
    Send(PointerEvent::Kind::Down, "Canvas/Pedal");
    Frame();
    EXPECT_TRUE(At("Canvas/Pedal")->GetComponent<TouchpadController>()->Touching());
    Send(PointerEvent::Kind::Down, "Canvas/Pedal");
    Frame();
    EXPECT_TRUE(TouchpadController::touching) << "a second press keeps it held";
    Send(PointerEvent::Kind::Up, "Canvas/Pedal");
    Frame();
    EXPECT_FALSE(TouchpadController::touching) << "one release lets go";
}

TEST_F(Pedal, TheSpaceBarHoldsThePedal) {
    ASSERT_TRUE(EventSystem::PressKeyboardHoldTarget(true));
    Frame();
    EXPECT_TRUE(TouchpadController::touching);
    EventSystem::PressKeyboardHoldTarget(false);
    Frame();
    EXPECT_FALSE(TouchpadController::touching);
}

TEST_F(Pedal, ADragIsSeenForTheFrameItArrivesIn) {
    auto* across = At("Canvas/Scroller")->GetComponent<TouchpadHorizontal>();
    auto* up = At("Canvas/Scroller")->GetComponent<TouchpadVertical>();
    Send(PointerEvent::Kind::Down, "Canvas/Scroller");
    Send(PointerEvent::Kind::Drag, "Canvas/Scroller", {12, -5});
    Frame();
    EXPECT_TRUE(across->IsPressed());
    EXPECT_FLOAT_EQ(across->HorizontalValue(), 24) << "12 pixels at speed 2";
    EXPECT_FLOAT_EQ(up->VerticalValue(), -5);
    Frame();
    EXPECT_EQ(across->HorizontalValue(), 0) << "no drag this frame";
    EXPECT_EQ(up->VerticalValue(), 0);
    EXPECT_TRUE(across->IsPressed()) << "still held";

    Send(PointerEvent::Kind::Drag, "Canvas/Scroller", {7, 3});
    Send(PointerEvent::Kind::Up, "Canvas/Scroller");
    Frame();
    EXPECT_EQ(across->HorizontalValue(), 0) << "a release zeroes even this frame's drag";
    EXPECT_EQ(up->VerticalValue(), 0);
    EXPECT_FALSE(across->IsPressed());
}

}  // namespace
}  // namespace hr::game::test
