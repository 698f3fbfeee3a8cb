// Small, null-safe helpers the game-flow screens use on their widgets: a screen may leave any
// widget out, and then the step that would touch it does nothing.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "render/RenderTypes.h"
#include "tween/Tween.h"

namespace hr {
class Image;
class Text;
}  // namespace hr

namespace hr::game::flow {

inline GameObject* ObjectOf(GameObject* go) { return go; }
inline GameObject* ObjectOf(Component* c) { return c ? c->gameObject() : nullptr; }

/// Shows or hides the widget's object.
template <class T>
void Show(const Ref<T>& widget, bool on) {
    if (GameObject* go = ObjectOf(widget.get())) go->SetActive(on);
}
/// Whether the widget's object is shown (active in the hierarchy).
template <class T>
bool Shown(const Ref<T>& widget) {
    GameObject* go = ObjectOf(widget.get());
    return go && go->activeInHierarchy();
}
/// The widget's object's parent, or null.
template <class T>
GameObject* ParentOf(const Ref<T>& widget) {
    GameObject* go = ObjectOf(widget.get());
    Transform* parent = go ? go->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

/// Tween settings: `seconds` with `ease`, in local space unless told, in scaled time unless told.
inline TweenDef Def(float seconds, EaseType ease, bool local = true, bool unscaled = false) {
    TweenDef def;
    def.time = seconds;
    def.easeType = ease;
    def.isLocal = local;
    def.ignoreTimeScale = unscaled;
    return def;
}

void SetText(Text* text, const std::string& value);
void SetSprite(Image* image, const Sprite& sprite);
/// Picture `index` of `sprites` (nothing when there is no such picture).
void SetSprite(Image* image, const std::vector<Sprite>& sprites, int index);
void SetFill(Image* image, float fill);
/// Sets the alpha of a picture's colour, keeping red, green and blue.
void SetAlpha(Image* image, float alpha);
/// Moves a picture's colour towards the same colour at alpha 1 by `fraction` of the way.
void FadeTowardsOpaque(Image* image, float fraction);

}  // namespace hr::game::flow
