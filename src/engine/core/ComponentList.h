// The components one kind of per-frame work visits: renderers for the renderer, animators for the
// animation step, canvases for the UI. A component joins its list when it is enabled on an active
// object (OnEnable) and leaves it when it stops being so or is destroyed (OnDisable), so the frame
// never walks the object tree to find them. Members are kept in the order they joined.
//
//   class Light : public Behaviour {
//       void OnEnable() override { Lights().Add(this, slot_); }
//       void OnDisable() override { Lights().Remove(slot_); }
//       ListSlot slot_;
//   };
//
// A member's Slot says where it sits, so leaving is immediate; the hole it leaves is closed at the
// next walk. A walk may run callbacks that add and remove members: those removed are skipped, those
// added are visited by the next walk. A slot that dies still listed (its component destroyed
// without OnDisable) takes itself out.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Status.h"

namespace hr {

namespace detail {

/// The part of a list that does not depend on the member type.
class ComponentListBase {
public:
    /// Where one member sits in one list.
    class Slot {
    public:
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() {
            if (list_) list_->Drop(*this);
        }
        bool listed() const { return list_ != nullptr; }

    private:
        friend class ComponentListBase;
        ComponentListBase* list_ = nullptr;
        uint32_t index_ = 0;
    };

    ComponentListBase() = default;
    ComponentListBase(const ComponentListBase&) = delete;
    ComponentListBase& operator=(const ComponentListBase&) = delete;
    ~ComponentListBase() {
        for (Entry& e : entries_)
            if (e.slot) e.slot->list_ = nullptr;
    }

    /// Members now in the list.
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

protected:
    struct Entry {
        void* member;
        Slot* slot;
    };

    void Join(void* member, Slot& slot) {
        HR_ASSERT(slot.list_ == nullptr || slot.list_ == this, "a slot serves one list");
        if (slot.list_) return;
        slot.list_ = this;
        slot.index_ = static_cast<uint32_t>(entries_.size());
        entries_.push_back({member, &slot});
        ++live_;
    }
    void Drop(Slot& slot) {
        if (slot.list_ != this) return;
        entries_[slot.index_] = {nullptr, nullptr};
        slot.list_ = nullptr;
        --live_;
        holes_ = true;
    }
    void Close() {
        if (!holes_ || walking_ > 0) return;
        size_t w = 0;
        for (Entry& e : entries_) {
            if (!e.member) continue;
            e.slot->index_ = static_cast<uint32_t>(w);
            entries_[w++] = e;
        }
        entries_.resize(w);
        holes_ = false;
    }

    std::vector<Entry> entries_;
    size_t live_ = 0;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace detail

/// Where a component sits in one list; a member of the component, one per list it joins.
using ListSlot = detail::ComponentListBase::Slot;

template <class T>
class ComponentList : public detail::ComponentListBase {
public:
    using Slot = detail::ComponentListBase::Slot;

    /// Adds `member` at the end; nothing when its slot is already in the list.
    void Add(T* member, Slot& slot) { Join(member, slot); }
    /// Takes the slot's member out; nothing when it is not in the list.
    void Remove(Slot& slot) { Drop(slot); }

    /// Calls `visit(T*)` for every member, in the order they joined.
    template <class F>
    void ForEach(F&& visit) {
        Close();
        ++walking_;
        for (size_t i = 0, n = entries_.size(); i < n; ++i)
            if (void* m = entries_[i].member) visit(static_cast<T*>(m));
        --walking_;
        Close();
    }
    /// The members in the order they joined (a copy, for callers that keep it).
    std::vector<T*> Members() {
        std::vector<T*> out;
        out.reserve(live_);
        ForEach([&](T* m) { out.push_back(m); });
        return out;
    }
};

}  // namespace hr
