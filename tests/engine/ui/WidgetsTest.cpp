// Widgets from scene files, rect transform layout on screens of different sizes, and how
// localPosition and anchoredPosition follow each other.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "engine/ui/UITestSupport.h"
#include "reflect/Json.h"
#include "render/RenderTypes.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/EventTrigger.h"
#include "ui/Image.h"
#include "ui/Outline.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

class WidgetsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Load("widgets.json");
    }
    static RectTransform* Rt(const std::string& path) {
        return dynamic_cast<RectTransform*>(GameObject::Find(path)->transform());
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(WidgetsTest, SceneSetsFieldsOfEveryWidgetKind) {
    auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 3);
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1);

    auto* bar = GameObject::Find("Canvas/Bar")->GetComponent<Image>();
    EXPECT_EQ(bar->sprite.name, "Bar");
    EXPECT_EQ(bar->type, ImageType::Filled);
    EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);
    EXPECT_EQ(bar->fillOrigin, 1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    EXPECT_FALSE(bar->fillClockwise);
    EXPECT_TRUE(bar->preserveAspect);
    EXPECT_FALSE(bar->raycastTarget);
    EXPECT_EQ(bar->color, Color(0.2f, 0.8f, 0.2f, 1));

    auto* title = GameObject::Find("Canvas/Title")->GetComponent<Text>();
    EXPECT_EQ(title->text, "LEVEL : 4");
    EXPECT_EQ(title->fontSize, 48);
    EXPECT_EQ(title->fontStyle, FontStyle::Bold);
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(title->lineSpacing, 1.2f);
    EXPECT_EQ(title->horizontalOverflow, HorizontalWrapMode::Overflow);
    auto* outline = GameObject::Find("Canvas/Title")->GetComponent<Outline>();
    EXPECT_EQ(outline->effectColor, Color(1, 0, 0, 1));
    EXPECT_EQ(outline->effectDistance, Vector2(2, -2));
    EXPECT_FALSE(outline->useGraphicAlpha);

    auto* promo = GameObject::Find("Canvas/Promo")->GetComponent<RawImage>();
    EXPECT_EQ(promo->texture.name, "promo_0");
    EXPECT_EQ(promo->uvRect, Rect(0, 0.5f, 1, 0.5f));
    EXPECT_FLOAT_EQ(promo->color.a, 0.5f);

    auto* go = GameObject::Find("Canvas/Go")->GetComponent<Button>();
    EXPECT_FALSE(go->interactable);
    EXPECT_EQ(go->pressedColor, Color(0.5f, 0.5f, 0.5f, 1));
    ASSERT_EQ(go->onClick.size(), 2u);
    EXPECT_EQ(go->onClick[0].component, "GameObject");
    EXPECT_EQ(go->onClick[1].argument.kind, BindingValue::Kind::String);
    EXPECT_EQ(go->CurrentTint(), Color(0.3f, 0.3f, 0.3f, 0.5f));  // disabled look
    go->interactable = true;
    go->Press();
    EXPECT_FALSE(GameObject::Find("Canvas/Title"));  // SetActive(false) through the binding
    EXPECT_EQ(GameObject::Find("Manager")->GetComponent<ClickLog>()->named, "go");

    auto* hold = GameObject::Find("Canvas/Hold")->GetComponent<EventTrigger>();
    EXPECT_TRUE(hold->keyboardHoldTarget);
    ASSERT_EQ(hold->triggers.size(), 2u);
    EXPECT_EQ(hold->triggers[1].eventID, EventTriggerType::PointerUp);
    ASSERT_TRUE(EventSystem::PressKeyboardHoldTarget(true));
    Runtime::Get().Frame(1.0 / 60);
    ASSERT_TRUE(EventSystem::PressKeyboardHoldTarget(false));
    Runtime::Get().Frame(1.0 / 60);
    auto* log = GameObject::Find("Manager")->GetComponent<ClickLog>();
    EXPECT_EQ(log->total, 2);
    EXPECT_EQ(log->took.get(), GameObject::Find("Canvas"));

    // Dumps show the widgets' fields under their scene names.
    std::string dump = DumpObject(GameObject::Find("Canvas/Bar")).dump();
    EXPECT_NE(dump.find("\"imageType\":3"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"sprite\":\"Bar\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"anchorMin\""), std::string::npos) << dump;
}

TEST_F(WidgetsTest, RectsFollowAnchorsAndScreenSize) {
    // 720 x 1280: canvas units equal pixels.
    ExpectRect(Rt("Canvas/Bar")->WorldRectInCanvas(), 20, 1230, 680, 30);
    ExpectRect(Rt("Canvas/Hold")->WorldRectInCanvas(), 0, 0, 720, 320);
    // A wider screen matched by height: the canvas grows wider in canvas units, stretched
    // widgets with it; centred ones keep their size.
    Canvas::SetScreenSize(1080, 1280);
    Runtime::Get().Frame(1.0 / 60);
    auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1);
    ExpectRect(Rt("Canvas/Bar")->WorldRectInCanvas(), 20, 1230, 1040, 30);
    ExpectRect(Rt("Canvas/Title")->WorldRectInCanvas(), 390, 610, 300, 60);
    // Twice the reference size: twice the pixels per canvas unit, the same canvas rects.
    Canvas::SetScreenSize(1440, 2560);
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2);
    ExpectRect(Rt("Canvas/Bar")->WorldRectInCanvas(), 20, 1230, 680, 30);
    Vector3 corners[4];
    Rt("Canvas/Bar")->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 40, 1e-3f);  // world units are pixels
    EXPECT_TRUE(Rt("Canvas/Bar")->ContainsCanvasPoint({360, 1245}));
    EXPECT_FALSE(Rt("Canvas/Bar")->ContainsCanvasPoint({360, 1200}));
}

TEST_F(WidgetsTest, LocalPositionAndAnchoredPositionFollowEachOther) {
    RectTransform* bar = Rt("Canvas/Bar");
    // The bar hangs from the top edge: pivot at the top, 20 below it.
    EXPECT_EQ(bar->GetAnchoredPosition(), Vector2(0, -20));
    EXPECT_NEAR(bar->localPosition().y, 640 - 20, 1e-3f);
    // Moved like a tween moves it: anchoredPosition follows.
    bar->SetLocalPosition(bar->localPosition() + Vector3(0, -100, 0));
    EXPECT_NEAR(bar->GetAnchoredPosition().y, -120, 1e-3f);
    // Placed by anchoredPosition: the transform follows.
    bar->SetAnchoredPosition({10, -50});
    EXPECT_NEAR(bar->localPosition().x, 10, 1e-3f);
    EXPECT_NEAR(bar->localPosition().y, 590, 1e-3f);
    // The scene's "position" wins over anchoredPosition and sets it.
    RectTransform* promo = Rt("Canvas/Promo");
    EXPECT_EQ(promo->GetAnchoredPosition(), Vector2(100, 50));
    // A taller screen keeps the bar at the top edge.
    Canvas::SetScreenSize(720, 1600);
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_NEAR(bar->WorldRectInCanvas().yMax(), 1600 * (1280.0f / 1600) - 50, 1e-2f);
}

TEST_F(WidgetsTest, NestedRectsAreLaidOutFromTheirOwnParents) {
    // A stretched panel inside the bar, a corner widget inside that, and a widget under a plain
    // transform in the panel (no parent rectangle: its anchors meet at the plain one's origin).
    auto* panel = GameObject::Create("Panel", Rt("Canvas/Bar"))->AddComponent<RectTransform>();
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->sizeDelta = {-20, -10};
    auto* corner = GameObject::Create("Corner", panel)->AddComponent<RectTransform>();
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->sizeDelta = {4, 4};
    corner->anchoredPosition = {-1, -1};
    Transform* plain = GameObject::Create("Plain", panel)->transform();
    auto* loose = GameObject::Create("Loose", plain)->AddComponent<RectTransform>();
    loose->anchorMin = loose->anchorMax = {1, 1};
    loose->anchoredPosition = {3, 2};
    Runtime::Get().Frame(1.0 / 60);
    // The bar is 680 x 30, so the panel is 660 x 20 round its centre.
    ExpectRect(panel->rect(), -330, -10, 660, 20);
    EXPECT_NEAR(corner->localPosition().x, 329, 1e-3f);
    EXPECT_NEAR(corner->localPosition().y, 9, 1e-3f);
    EXPECT_NEAR(loose->localPosition().x, 3, 1e-3f);
    EXPECT_NEAR(loose->localPosition().y, 2, 1e-3f);
    // A change of the panel's size reaches the corner by the end of the next frame.
    panel->sizeDelta = {-40, -10};
    Runtime::Get().Frame(1.0 / 60);
    EXPECT_NEAR(corner->localPosition().x, 319, 1e-3f);
}

TEST_F(WidgetsTest, AStillCanvasTakesInEveryLaterChange) {
    // Each change follows frames in which nothing moved, which the layout passes over.
    RectTransform* bar = Rt("Canvas/Bar");
    RectTransform* title = Rt("Canvas/Title");
    auto still = [] {
        for (int i = 0; i < 2; ++i) Runtime::Get().Frame(1.0 / 60);
    };
    auto* knob = GameObject::Create("Knob", bar)->AddComponent<RectTransform>();
    knob->anchorMin = knob->anchorMax = {1, 0};
    knob->sizeDelta = {10, 10};
    still();
    // A child added to a laid-out tree: the bar's bottom-right corner, the bar's pivot at its top.
    EXPECT_NEAR(knob->localPosition().x, 340, 1e-3f);
    EXPECT_NEAR(knob->localPosition().y, -30, 1e-3f);
    // An anchor set directly.
    title->anchorMin = title->anchorMax = {0.5f, 1};
    still();
    EXPECT_NEAR(title->localPosition().y, 640, 1e-3f);
    // The parent's size set directly reaches the child.
    bar->sizeDelta = {-140, 30};
    still();
    EXPECT_NEAR(knob->localPosition().x, 290, 1e-3f);
    // The parent moved as a tween moves it: its anchoredPosition follows, the child stays put in it.
    bar->SetLocalPosition(bar->localPosition() + Vector3(0, -100, 0));
    still();
    EXPECT_NEAR(bar->anchoredPosition.y, -120, 1e-3f);
    EXPECT_NEAR(knob->localPosition().x, 290, 1e-3f);
    // Set through the setter, then put back by hand to what the layout saw last: the transform
    // follows it back.
    bar->SetAnchoredPosition({0, -50});
    bar->anchoredPosition = {0, -120};
    still();
    EXPECT_NEAR(bar->localPosition().y, 520, 1e-3f);
    // Moved to another parent, keeping its local values: placed in the new parent's rectangle.
    knob->SetParent(title, false);
    still();
    EXPECT_NEAR(knob->localPosition().x, 150, 1e-3f);
    EXPECT_NEAR(knob->localPosition().y, -30, 1e-3f);
    // Resized while hidden, then shown.
    title->gameObject()->SetActive(false);
    title->sizeDelta = {200, 60};
    still();
    title->gameObject()->SetActive(true);
    still();
    EXPECT_NEAR(knob->localPosition().x, 100, 1e-3f);
    // A taller screen, matched by height: the canvas narrows in canvas units, stretched widgets with it.
    Canvas::SetScreenSize(720, 1600);
    still();
    ExpectRect(Rt("Canvas/Hold")->rect(), -288, -160, 576, 320);
}

TEST(WidgetsOnLoad, ArePlacedBeforeTheFirstFrame) {
    InitEngine();
    RegisterComponent<ClickLog, Behaviour>("ClickLog", &ClickLog::Bind);
    Runtime::Get().Reset();
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/ui/widgets.json", LoadSceneMode::Single)));
    // Scripts waking with the scene see the bar hanging from the top edge already.
    EXPECT_NEAR(GameObject::Find("Canvas/Bar")->transform()->position().y, 1280 - 20, 1e-3f);
    Runtime::Get().Reset();
}

}  // namespace
}  // namespace hr::test
