// Buttons: click bindings, pressed and disabled looks.
#include "ui/Button.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "ui/Graphic.h"

namespace hr {

// Turns pointer events into clicks and a tint. Down, up and disabling only set the pressed flag;
// state and tint are worked out from it and interactable on each call, and clicks from pointer or
// code meet in Press.
SelectionState Button::state() const {
    if (!interactable) return SelectionState::Disabled;
    return pressed ? SelectionState::Pressed : SelectionState::Normal;
}

Color Button::CurrentTint() const {
    Color c = state() == SelectionState::Disabled ? disabledColor : state() == SelectionState::Pressed ? pressedColor : normalColor;
    // Alpha is scaled too, with no clamping: the default disabled colour at multiplier 2 gives
    // 1.56 grey at alpha 1.
    return {c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier};
}

Graphic* Button::graphic() const { return targetGraphic ? targetGraphic.get() : GetComponent<Graphic>(); }

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    for (size_t i = 0; i < onClick.size(); ++i)
        onClick[i].Invoke("Button " + gameObject()->Path() + " onClick[" + std::to_string(i) + "]");
    listeners_.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) { pressed = interactable; }
void Button::OnPointerUp(const PointerEventData&) { pressed = false; }
void Button::OnPointerClick(const PointerEventData&) { Press(); }
// Dispatch skips disabled components, so a release in the meantime would not arrive and the button
// would come back looking pressed.
void Button::OnDisable() { pressed = false; }

void Button::Bind(TypeBuilder<Button>& b) {
    b.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("colorMultiplier", &Button::colorMultiplier)
        .Field("pressed", &Button::pressed)
        .Method("Press", &Button::Press);
}

}  // namespace hr
