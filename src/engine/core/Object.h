// Base of everything that lives in the object table (game objects and components), and the weak
// handles that game code stores instead of pointers. A handle reads as null once its target has been
// destroyed, so nothing dangles when an object dies mid-frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hr {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }

private:
    uint32_t index_;
    uint32_t generation_;
};

namespace detail {
/// One entry of the object table: the live object in it and the generation handles must match.
struct ObjectSlot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
/// The table's entries (kept current as the table grows); null before the first object.
inline ObjectSlot* objectSlots = nullptr;
}  // namespace detail

/// A type-erased weak handle: index and generation in the object table. Zero index is null.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* obj);

    Object* Resolve() const;  ///< the target, or nullptr once destroyed
    void Reset() { index_ = 0, generation_ = 0; }
    bool operator==(const RefBase& o) const { return index_ == o.index_ && generation_ == o.generation_; }

protected:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

inline Object* RefBase::Resolve() const {
    // A handle with a non-zero index was made from an object, so the table exists.
    if (index_ == 0) return nullptr;
    const detail::ObjectSlot& s = detail::objectSlots[index_];
    return s.generation == generation_ ? s.ptr : nullptr;
}

/// A weak handle to a T (a GameObject or a component type).
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* obj) : RefBase(obj) {}

    T* get() const { return static_cast<T*>(Resolve()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return Resolve() != nullptr; }
    operator T*() const { return get(); }
    Ref& operator=(const T* obj) { return *this = Ref(obj); }
    Ref& operator=(std::nullptr_t) { Reset(); return *this; }
    bool operator==(const Ref& o) const { return RefBase::operator==(o); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

namespace detail {
/// Number of live objects in the table (for tests and leak checks).
uint32_t LiveObjectCount();
}  // namespace detail

}  // namespace hr
