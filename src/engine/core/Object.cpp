// The object table: a slot per live object with a generation that grows when the slot is freed,
// so stale handles miss. Freed slots are reused last-in first-out.
#include "core/Object.h"

#include <vector>

namespace hr {
namespace {

using Slot = detail::ObjectSlot;

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<uint32_t> free;
    uint32_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() {
    Table& t = table();
    if (!t.free.empty()) {
        index_ = t.free.back();
        t.free.pop_back();
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        detail::objectSlots = t.slots.data();  // the entries may have moved
    }
    t.slots[index_].ptr = this;
    generation_ = t.slots[index_].generation;
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[index_];
    s.ptr = nullptr;
    ++s.generation;
    t.free.push_back(index_);
    --t.live;
}

RefBase::RefBase(const Object* obj) {
    if (obj) {
        index_ = obj->handleIndex();
        generation_ = obj->handleGeneration();
    }
}

namespace detail {
uint32_t LiveObjectCount() { return table().live; }
}  // namespace detail

}  // namespace hr
