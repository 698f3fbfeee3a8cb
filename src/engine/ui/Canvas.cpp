// Canvases: fitting the reference resolution to the screen, and their drawing order.
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Presentation.h"
#include "reflect/Registry.h"
#include "ui/RectTransform.h"
#include "ui/UIInternal.h"

namespace hr {

detail::UiLists& detail::UiLists::Get() { return Runtime::Get().State<UiLists>(); }

void Canvas::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

bool Canvas::isRootCanvas() const {
    if (overrideSorting) return true;
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Vector2 Canvas::size() const {
    float s = scaleFactor > 0 ? scaleFactor : 1;
    return {Screen::width / s, Screen::height / s};
}

void Canvas::Layout() {
    if (renderMode == RenderMode::WorldSpace) return;
    bool nested = false;
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        nested = nested || t->gameObject()->GetComponent<Canvas>() != nullptr;
    if (nested) return;  // a nested canvas is laid out by its parent tree
    if (scaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
        // Unity's blend: match widths and heights on a logarithmic scale.
        float logW = std::log2(Screen::width / referenceResolution.x);
        float logH = std::log2(Screen::height / referenceResolution.y);
        scaleFactor = std::exp2(logW + (logH - logW) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    }
    // Only touch the transform when something differs: every transform change invalidates the
    // world caches of the whole scene.
    float s = scaleFactor > 0 ? scaleFactor : 1;
    Vector2 size{Screen::width / s, Screen::height / s};
    if (auto* rt = RectTransform::Of(transform())) {
        rt->anchorMin = rt->anchorMax = Vector2(0, 0);
        rt->pivot = Vector2(0.5f, 0.5f);
        rt->sizeDelta = size;
    }
    Vector3 center{Screen::width * 0.5f, Screen::height * 0.5f, 0};
    if (transform()->position() != center) transform()->SetPosition(center);
    if (transform()->rotation() != Quaternion(1, 0, 0, 0)) transform()->SetRotation(Quaternion(1, 0, 0, 0));
    if (transform()->localScale() != Vector3(s, s, s)) transform()->SetLocalScale(Vector3(s, s, s));
}

void Canvas::LayoutTree() {
    Layout();
    RectTransform::SyncTree(transform(), tree_);
}

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    detail::UiLists::Get().canvases.ForEach([&](Canvas* c) {
        if (c->isRootCanvas()) out.push_back(c);
    });
    // A handful of canvases, each with its own enabling number: a plain insertion sort, with no
    // buffer to allocate as a library sort would each frame.
    auto before = [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order_ < b->order_;
    };
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t k = i; k > 0 && before(out[k], out[k - 1]); --k) std::swap(out[k], out[k - 1]);
    return out;
}

void Canvas::OnEnable() {
    detail::UiLists& lists = detail::UiLists::Get();
    order_ = lists.nextCanvasOrder++;
    lists.canvases.Add(this, listSlot_);
    // Placed at once, so scripts waking with the scene read their widgets where they will be drawn.
    Layout();
    RectTransform::SyncTree(transform());
}

void Canvas::OnDisable() { detail::UiLists::Get().canvases.Remove(listSlot_); }

void Canvas::Bind(TypeBuilder<Canvas>& b) {
    b.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace hr
