// A button: calls its onClick bindings (and code listeners) when clicked while interactable.
// Its look for the renderer: the target graphic's colour times the colour of its state.
#pragma once

#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "ui/EventSystem.h"
#include "ui/UIBinding.h"

namespace hr {

template <class T>
class TypeBuilder;
class Graphic;

enum class SelectionState { Normal, Pressed, Disabled };

class Button : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    std::vector<UIBinding> onClick;
    Ref<Graphic> targetGraphic;            ///< tinted by state; the graphic on this object when unset
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    bool pressed = false;                  ///< a pointer is down on it

    SelectionState state() const;
    /// The tint the renderer multiplies the target graphic's colour by.
    Color CurrentTint() const;
    Graphic* graphic() const;              ///< targetGraphic or this object's own

    /// Code listeners, called after the bindings.
    Event<>::Token AddListener(std::function<void()> fn) { return listeners_.Subscribe(std::move(fn)); }
    void RemoveListener(Event<>::Token t) { listeners_.Unsubscribe(t); }
    void RemoveAllListeners() { listeners_.Clear(); }
    /// Fires the click as the pointer would (nothing when not interactable).
    void Press();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    bool HandlesPointer(PointerEventKind kind) const override { return kind != PointerEventKind::Drag; }
    void OnDisable() override;
    static void Bind(TypeBuilder<Button>& b);

private:
    Event<> listeners_;
};

}  // namespace hr
