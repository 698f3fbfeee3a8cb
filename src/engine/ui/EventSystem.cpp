// Pointer dispatch: hits, presses, releases, clicks and drags, and the UI's layout pass.
#include "ui/EventSystem.h"

#include <map>

#include "core/GameObject.h"
#include "core/Log.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventTrigger.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/UIInternal.h"

namespace hr {
namespace {

struct PointerState {
    Ref<GameObject> press;  // took the press: gets the release, and the click
    Ref<GameObject> drag;   // takes the drags
    Vector2 pressPosition{0, 0};
    Vector2 lastPosition{0, 0};
};

EventSystem::WorldPicker g_worldPicker = nullptr;  // installed once at start-up

std::map<int, PointerState>& pointers() {
    static std::map<int, PointerState> p;
    return p;
}

bool HasHandler(const GameObject* go, PointerEventKind kind) {
    for (Component* c : go->components())
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->isActiveAndEnabled() && h->HandlesPointer(kind)) return true;
    return false;
}

// The object from `hit` up that handles `kind`.
GameObject* HandlerFor(GameObject* hit, PointerEventKind kind) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (HasHandler(t->gameObject(), kind)) return t->gameObject();
    return nullptr;
}

GameObject* PressHandlerFor(GameObject* hit) {
    GameObject* p = HandlerFor(hit, PointerEventKind::Down);
    return p ? p : HandlerFor(hit, PointerEventKind::Click);
}

// A button that is not interactable makes its whole object deaf to the pointer.
bool Blocked(const GameObject* go) {
    for (Component* c : go->components())
        if (auto* b = dynamic_cast<Button*>(c); b && b->isActiveAndEnabled() && !b->interactable) return true;
    return false;
}

void Send(GameObject* go, PointerEventKind kind, const PointerEventData& data) {
    if (!go || !go->activeInHierarchy() || Blocked(go)) return;
    std::vector<Ref<Component>> list;
    for (Component* c : go->components()) list.emplace_back(c);  // handlers may add or destroy components
    for (const Ref<Component>& r : list) {
        Component* c = r.get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h || !c->isActiveAndEnabled() || !h->HandlesPointer(kind)) continue;
        switch (kind) {
            case PointerEventKind::Down: h->OnPointerDown(data); break;
            case PointerEventKind::Up: h->OnPointerUp(data); break;
            case PointerEventKind::Click: h->OnPointerClick(data); break;
            case PointerEventKind::Drag: h->OnDrag(data); break;
        }
    }
}

// Aimed at an object (which may have been destroyed since), rather than at a position.
bool IsAimed(const PointerEvent& e) { return !(e.target == RefBase()); }

// What an event hits, and where (canvas units).
GameObject* HitOf(const PointerEvent& e, Vector2* where) {
    if (IsAimed(e)) {
        Object* o = e.target.Resolve();
        if (!o) return nullptr;
        auto* go = dynamic_cast<GameObject*>(o);
        if (!go) go = static_cast<Component*>(o)->gameObject();
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) *where = rt->WorldRectInCanvas().center();
        return detail::IsShown(go) ? go : nullptr;
    }
    *where = e.position;
    GameObject* hit = EventSystem::Raycast(e.position);
    return hit ? hit : EventSystem::RaycastWorld(e.position);
}

void Down(const PointerEvent& e) {
    Vector2 where;
    GameObject* hit = HitOf(e, &where);
    PointerState st;
    st.press = PressHandlerFor(hit);
    st.drag = HandlerFor(hit, PointerEventKind::Drag);
    st.pressPosition = st.lastPosition = where;
    pointers()[e.pointerId] = st;
    if (e.pointerId >= 0) {
        Input::pointerDown = true;
        Input::pointerPosition = where;
    }
    PointerEventData data{e.pointerId, where, {0, 0}, where, st.press.get()};
    Send(st.press.get(), PointerEventKind::Down, data);
}

void Up(const PointerEvent& e) {
    if (e.pointerId >= 0) Input::pointerDown = false;
    auto it = pointers().find(e.pointerId);
    if (it == pointers().end()) return;
    PointerState st = it->second;
    pointers().erase(it);
    Vector2 where;
    GameObject* hit = HitOf(e, &where);
    if (e.pointerId >= 0) Input::pointerPosition = where;
    GameObject* press = st.press.get();
    PointerEventData data{e.pointerId, where, {0, 0}, st.pressPosition, press};
    Send(press, PointerEventKind::Up, data);
    GameObject* drag = st.drag.get();
    if (drag && drag != press) Send(drag, PointerEventKind::Up, data);  // drag handlers learn the pointer left
    if (press && PressHandlerFor(hit) == press) Send(press, PointerEventKind::Click, data);
}

void Drag(const PointerEvent& e) {
    auto it = pointers().find(e.pointerId);
    if (it == pointers().end()) return;  // drags only follow a press
    PointerState& st = it->second;
    Vector2 delta = e.delta;
    Vector2 where = st.lastPosition + delta;
    if (!IsAimed(e)) {
        where = e.position;
        if (delta == Vector2(0, 0)) delta = e.position - st.lastPosition;
    }
    st.lastPosition = where;
    if (e.pointerId >= 0) Input::pointerPosition = where;
    PointerEventData data{e.pointerId, where, delta, st.pressPosition, st.press.get()};
    Send(st.drag.get(), PointerEventKind::Drag, data);
}

// Walks a canvas's tree in drawing order. `nearest` is the closest canvas above (a disabled nested
// canvas hides what is under it); this replaces Graphic::IsDrawn's walk up for every widget.
void CollectTree(GameObject* go, const Canvas* owner, const Canvas* nearest, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    size_t first = out.size();
    for (Component* c : go->components()) {
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            out.push_back(g);
        } else if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas != owner) {
            if (canvas->overrideSorting) {  // drawn on its own
                out.resize(first);
                return;
            }
            nearest = canvas;
        }
    }
    // Graphics of this object count when they are enabled under an enabled canvas, on a rect transform.
    bool shown = nearest->enabled() && dynamic_cast<RectTransform*>(go->transform()) != nullptr;
    size_t keep = first;
    for (size_t i = first; i < out.size(); ++i)
        if (shown && out[i]->enabled()) out[keep++] = out[i];
    out.resize(keep);
    for (Transform* child : go->transform()->children()) CollectTree(child->gameObject(), owner, nearest, out);
}

}  // namespace

bool detail::IsShown(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    if (const Graphic* g = go->GetComponent<Graphic>(); g && !g->enabled()) return false;
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c->enabled();
    return true;
}

void EventSystem::CollectGraphics(std::vector<Graphic*>& out) {
    out.clear();
    for (Canvas* c : Canvas::DrawOrder()) CollectTree(c->gameObject(), c, c, out);
}

GameObject* EventSystem::Raycast(const Vector2& canvasPoint) {
    std::vector<Graphic*> drawn;
    CollectGraphics(drawn);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        Canvas* c = g->canvas();
        if (!c || c->renderMode == RenderMode::WorldSpace) continue;
        if (g->rectTransform()->ContainsCanvasPoint(canvasPoint)) return g->gameObject();
    }
    return nullptr;
}

GameObject* EventSystem::RaycastWorld(const Vector2& canvasPoint) {
    if (!g_worldPicker) return nullptr;
    // Canvas units to pixels by the screen canvases' scale (all share the reference resolution).
    float s = 1;
    for (Canvas* c : Canvas::DrawOrder())
        if (c->renderMode != RenderMode::WorldSpace) {
            s = c->scaleFactor > 0 ? c->scaleFactor : 1;
            break;
        }
    return g_worldPicker(canvasPoint * s);
}

void EventSystem::SetWorldPicker(WorldPicker picker) { g_worldPicker = picker; }

void EventSystem::UpdateLayout() {
    for (Canvas* c : Canvas::DrawOrder()) {
        c->Layout();
        RectTransform::SyncTree(c->transform());
    }
}

void EventSystem::Dispatch(const PointerEvent& e) {
    switch (e.kind) {
        case PointerEvent::Kind::Down: Down(e); break;
        case PointerEvent::Kind::Up: Up(e); break;
        case PointerEvent::Kind::Click: {
            PointerEvent down = e, up = e;
            down.kind = PointerEvent::Kind::Down;
            up.kind = PointerEvent::Kind::Up;
            Down(down);
            Up(up);
            break;
        }
        case PointerEvent::Kind::Drag: Drag(e); break;
    }
}

void EventSystem::ProcessInput() {
    EventTrigger::BeginFrame();
    UpdateLayout();
    for (const PointerEvent& e : Input::TakePointerEvents()) Dispatch(e);
}

bool EventSystem::PressKeyboardHoldTarget(bool down) {
    // A release goes to what the key pressed, even if that has been hidden since.
    GameObject* target = down ? nullptr : PressedObject(-1);
    if (!target) {
        EventTrigger* t = detail::FindKeyboardHoldTarget();
        if (!t) return false;
        target = t->gameObject();
    }
    PointerEvent e;
    e.kind = down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up;
    e.target = RefBase(target);
    e.pointerId = -1;
    Input::QueuePointer(e);
    return true;
}

GameObject* EventSystem::PressedObject(int pointerId) {
    auto it = pointers().find(pointerId);
    return it == pointers().end() ? nullptr : it->second.press.get();
}

void EventSystem::Reset() { pointers().clear(); }

}  // namespace hr
