// Pointer dispatch: hits, presses, releases, clicks and drags, and the UI's layout pass.
#include "ui/EventSystem.h"

#include <map>
#include <unordered_map>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventTrigger.h"
#include "ui/Graphic.h"
#include "ui/Outline.h"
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

// The presses in progress, by pointer; they belong to the run.
struct Pointers {
    std::map<int, PointerState> byId;
};
std::map<int, PointerState>& pointers() { return Runtime::Get().State<Pointers>().byId; }

// The nearest objects from a hit up that take a press (a down, else a click) and drags, found in
// one walk up the parents.
struct Handlers {
    GameObject* press = nullptr;
    GameObject* drag = nullptr;
};

Handlers HandlersFrom(GameObject* hit) {
    GameObject* down = nullptr;
    GameObject* click = nullptr;
    GameObject* drag = nullptr;
    for (Transform* t = hit ? hit->transform() : nullptr; t && !(down && drag); t = t->parent()) {
        GameObject* go = t->gameObject();
        for (Component* c : go->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (!h || !c->isActiveAndEnabled()) continue;
            if (!down && h->HandlesPointer(PointerEventKind::Down)) down = go;
            if (!click && h->HandlesPointer(PointerEventKind::Click)) click = go;
            if (!drag && h->HandlesPointer(PointerEventKind::Drag)) drag = go;
        }
    }
    return {down ? down : click, drag};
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
        if (auto* rt = RectTransform::Of(go->transform())) *where = rt->WorldRectInCanvas().center();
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
    Handlers handlers = HandlersFrom(hit);
    st.press = handlers.press;
    st.drag = handlers.drag;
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
    if (press && HandlersFrom(hit).press == press) Send(press, PointerEventKind::Click, data);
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

// The graphics of one object in a drawing-order list: out[first, first + count).
struct GraphicRun {
    GameObject* object;
    size_t first, count;
};

// Walks a canvas's tree in drawing order into `out`, noting each object's run of graphics in `runs`
// when asked. The closest canvas above an object decides whether it shows (a disabled nested canvas
// hides what is under it); a nested canvas that sorts itself is drawn on its own, so its tree is
// passed over. This replaces Graphic::IsDrawn's walk up for every widget.
void CollectTree(Canvas* owner, std::vector<Graphic*>& out, std::vector<GraphicRun>* runs) {
    std::vector<const Canvas*> nearest;  // by depth: the closest canvas at or above the object
    WalkTree(owner->gameObject(), [&](GameObject* go, int depth) {
        if (!go->activeInHierarchy()) return WalkStep::Over;
        const Canvas* near = depth == 0 ? owner : nearest[static_cast<size_t>(depth - 1)];
        size_t first = out.size();
        for (Component* c : go->components()) {
            if (auto* g = dynamic_cast<Graphic*>(c)) {
                out.push_back(g);
            } else if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas != owner) {
                if (canvas->overrideSorting) {  // drawn on its own
                    out.resize(first);
                    return WalkStep::Over;
                }
                near = canvas;
            }
        }
        nearest.resize(static_cast<size_t>(depth) + 1);
        nearest[static_cast<size_t>(depth)] = near;
        // Graphics of this object count when they are enabled under an enabled canvas, on a rect transform.
        bool shown = near->enabled() && RectTransform::Of(go->transform()) != nullptr;
        size_t keep = first;
        for (size_t i = first; i < out.size(); ++i)
            if (shown && out[i]->enabled()) out[keep++] = out[i];
        out.resize(keep);
        if (runs && keep > first) runs->push_back({go, first, keep - first});
        return WalkStep::Into;
    });
}

// The topmost enabled canvas from `c` up: it decides how the tree is drawn.
Canvas* RootCanvasOf(Canvas* c) {
    Canvas* root = c;
    for (Transform* t = c->transform()->parent(); t; t = t->parent())
        if (Canvas* above = t->gameObject()->GetComponent<Canvas>(); above && above->enabled()) root = above;
    return root;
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
    for (Canvas* c : Canvas::DrawOrder()) CollectTree(c, out, nullptr);
}

void EventSystem::CollectDrawList(std::vector<DrawnGraphic>& out) {
    out.clear();
    std::vector<Graphic*> graphics;
    std::vector<GraphicRun> runs;
    std::unordered_map<const Graphic*, Color> tints;  // buttons tint their target graphics by state
    for (Canvas* c : Canvas::DrawOrder()) {
        Canvas* root = RootCanvasOf(c);
        graphics.clear();
        runs.clear();
        CollectTree(c, graphics, &runs);
        for (const GraphicRun& run : runs) {
            Outline* outline = nullptr;
            for (Component* comp : run.object->components()) {
                if (auto* b = dynamic_cast<Button*>(comp); b && b->enabled() && b->graphic())
                    tints[b->graphic()] = b->CurrentTint();
                else if (auto* o = dynamic_cast<Outline*>(comp); o && !outline)
                    outline = o;
            }
            if (outline && !outline->enabled()) outline = nullptr;
            for (size_t i = run.first; i < run.first + run.count; ++i)
                out.push_back({graphics[i], root, Color::White(), false, outline});
        }
    }
    if (tints.empty()) return;
    for (DrawnGraphic& d : out)
        if (auto it = tints.find(d.graphic); it != tints.end()) d.tint = it->second, d.tinted = true;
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
    for (Canvas* c : Canvas::DrawOrder()) c->LayoutTree();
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
