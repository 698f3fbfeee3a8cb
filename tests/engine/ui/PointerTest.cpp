// Pointer events on UI widgets: presses, releases, clicks, drags, what blocks them and what
// does not, aimed events, and the keyboard's hold target.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "reflect/Registry.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/EventTrigger.h"
#include "ui/Image.h"
#include "engine/ui/UITestSupport.h"

namespace hr::test {
namespace {

/// Pointer events straight from the interface, with the frame they came in.
class DragPad : public Behaviour, public PointerHandler {
public:
    std::vector<Vector2> deltas;
    int downs = 0, ups = 0, clicks = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    void OnDrag(const PointerEventData& e) override { deltas.push_back(e.delta); }
};

class PointerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RegisterComponent<DragPad, Behaviour>("DragPad");
        Load("pointer.json");
        log = GameObject::Find("Manager")->GetComponent<ClickLog>();
    }
    ClickLog* log = nullptr;
};

// Canvas units with the default 720 x 1280 screen: Play is centred at (360, 640), 200 x 100.
const Vector2 kPlay{360, 640}, kLocked{360, 340}, kPedal{360, 100}, kPad{360, 1040}, kEmpty{50, 800};

TEST_F(PointerTest, ClickOnButtonCallsItsBindings) {
    ClickAt(kPlay);
    EXPECT_EQ(log->clicks, 1);
    EXPECT_EQ(log->total, 5);  // the second binding's constant argument
}

TEST_F(PointerTest, HiddenPanelsDoNotBlockButVisibleOnesDo) {
    // Inactive, disabled and non-raycast panels lie over the button: the click reaches it.
    ClickAt(kPlay);
    EXPECT_EQ(log->clicks, 1);
    // Shown, the same full-screen panel takes the press and nothing handles it.
    GameObject::Find("Canvas")->transform()->Find("HiddenPanel")->gameObject()->SetActive(true);
    ClickAt(kPlay);
    EXPECT_EQ(log->clicks, 1);
    GameObject::Find("Canvas/HiddenPanel")->GetComponent<Image>()->SetEnabled(false);
    ClickAt(kPlay);
    EXPECT_EQ(log->clicks, 2);
}

TEST_F(PointerTest, NonInteractableButtonDoesNothing) {
    auto* locked = GameObject::Find("Canvas/Locked")->GetComponent<Button>();
    Press(kLocked);
    EXPECT_FALSE(locked->pressed);
    Release(kLocked);
    EXPECT_EQ(log->clicks, 0);
    EXPECT_EQ(locked->state(), SelectionState::Disabled);
    Aimed(PointerEvent::Kind::Click, "Canvas/Locked");
    EXPECT_EQ(log->clicks, 0);
    locked->interactable = true;
    Aimed(PointerEvent::Kind::Click, "Canvas/Locked");
    EXPECT_EQ(log->clicks, 1);
}

TEST_F(PointerTest, PressReleasedElsewhereClicksNothing) {
    auto* play = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    Press(kPlay);
    EXPECT_TRUE(play->pressed);
    EXPECT_EQ(play->state(), SelectionState::Pressed);
    Release(kEmpty);
    EXPECT_FALSE(play->pressed);
    EXPECT_EQ(log->clicks, 0);
    // Released over another button: neither clicks.
    Press(kPlay);
    Release(kLocked);
    Press(kPedal);
    Release(kPlay);
    EXPECT_EQ(log->clicks, 0);
}

TEST_F(PointerTest, AimedPressReachesNearestHandlerAncestor) {
    Aimed(PointerEvent::Kind::Down, "Canvas/Play/Label");
    EXPECT_EQ(EventSystem::PressedObject(), GameObject::Find("Canvas/Play"));
    Aimed(PointerEvent::Kind::Up, "Canvas/Play/Label");
    EXPECT_EQ(log->clicks, 1);
    // Aimed at a hidden object: nothing.
    Aimed(PointerEvent::Kind::Click, "Canvas/OffPanel");
    GameObject* pedal = GameObject::Find("Canvas/Pedal");
    Aimed(PointerEvent::Kind::Down, pedal);
    pedal->SetActive(false);
    Aimed(PointerEvent::Kind::Up, pedal);
    EXPECT_EQ(log->downs, 1);
    EXPECT_EQ(log->ups, 0);  // inactive now: the release's calls are not made
    pedal->SetActive(true);

    // Aimed at an object destroyed meanwhile: nothing, not whatever lies at the origin (the pedal).
    GameObject* play = GameObject::Find("Canvas/Play");
    PointerEvent e;
    e.kind = PointerEvent::Kind::Down;
    e.target = RefBase(play);
    Destroy(play);
    Runtime::Get().Frame(1.0 / 60);
    Input::QueuePointer(e);
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_EQ(log->downs, 1);
    EXPECT_EQ(EventSystem::PressedObject(), nullptr);
}

TEST_F(PointerTest, EventTriggerPressAndReleaseBindings) {
    Press(kPedal);
    EXPECT_EQ(log->downs, 1);
    Press(kPedal);  // two presses without a release
    EXPECT_EQ(log->downs, 2);
    Release(kEmpty);
    EXPECT_EQ(log->ups, 1);
}

TEST_F(PointerTest, DragReportsItsDeltaForOneFrame) {
    auto* pad = GameObject::Find("Canvas/Pad")->GetComponent<DragPad>();
    auto* trigger = GameObject::Find("Canvas/Pad")->GetComponent<EventTrigger>();
    Press(kPad);
    Queue(PointerEvent::Kind::Drag, kPad + Vector2(12, 0));
    Queue(PointerEvent::Kind::Drag, kPad + Vector2(20, 5));
    Runtime::Get().Frame(1.0 / 60);
    ASSERT_EQ(pad->deltas.size(), 2u);
    EXPECT_EQ(pad->deltas[0], Vector2(12, 0));
    EXPECT_EQ(pad->deltas[1], Vector2(8, 5));
    EXPECT_EQ(trigger->dragDelta, Vector2(20, 5));  // the frame's movement
    EXPECT_EQ(log->drags, 2);
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_EQ(trigger->dragDelta, Vector2(0, 0));
    EXPECT_TRUE(trigger->pressed);

    // Aimed drags carry their own delta.
    PointerEvent e;
    e.kind = PointerEvent::Kind::Drag;
    e.target = RefBase(GameObject::Find("Canvas/Pad"));
    e.delta = Vector2(-3, 4);
    Input::QueuePointer(e);
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_EQ(pad->deltas.back(), Vector2(-3, 4));
    Release(kPad);
    EXPECT_EQ(pad->ups, 1);
    EXPECT_EQ(pad->clicks, 1);
    EXPECT_EQ(trigger->dragDelta, Vector2(0, 0));

    // A drag without a press goes nowhere.
    Queue(PointerEvent::Kind::Drag, kPad);
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_EQ(pad->deltas.size(), 3u);
}

TEST_F(PointerTest, KeyboardHoldTargetIsPressedAndReleased) {
    ASSERT_TRUE(EventSystem::PressKeyboardHoldTarget(true));
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_EQ(log->downs, 1);
    EXPECT_EQ(EventSystem::PressedObject(-1), GameObject::Find("Canvas/Pedal"));
    ASSERT_TRUE(EventSystem::PressKeyboardHoldTarget(false));
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_EQ(log->ups, 1);
    GameObject::Find("Canvas/Pedal")->SetActive(false);
    EXPECT_FALSE(EventSystem::PressKeyboardHoldTarget(true));
}

TEST_F(PointerTest, BadBindingIsLoggedAndSkipped) {
    auto* play = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    play->onClick[0].method = "NoSuchMethod";
    LogCapture cap;
    ClickAt(kPlay);
    EXPECT_TRUE(cap.Contains("onClick[0]")) << (cap.lines().empty() ? "" : cap.lines()[0]);
    EXPECT_TRUE(cap.Contains("NoSuchMethod"));
    EXPECT_EQ(log->total, 5);  // the other binding still ran
}

TEST_F(UITest, PressWithNoWidgetUnderItReachesTheColliderSeenThere) {
    Load("world_tap.json");
    auto* log = GameObject::Find("Manager")->GetComponent<ClickLog>();
    ClickAt({360, 640});  // the marker in the middle of the view
    EXPECT_EQ(log->clicks, 1);
    ClickAt({50, 1230});  // the widget in the corner takes its own presses
    EXPECT_EQ(log->total, 1);
    ClickAt({700, 1000});  // nothing there
    EXPECT_EQ(log->clicks, 1);
}

}  // namespace
}  // namespace hr::test
