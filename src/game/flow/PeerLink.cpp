/*
 * Turns type and member names into direct memory access or method calls by way of the registry.
 * StaticOf finds statics, and FieldPlace finds the address and description of a field inside a
 * component. The accessors check the field's kind before casting an address, because the storage
 * itself carries no type. Nothing is cached, so each call looks its names up again.
 */
#include "game/flow/PeerLink.h"

#include "core/GameObject.h"

namespace hr::game::peer {
namespace {

// Walks from the type towards its bases, so a static of the derived type hides one of the same
// name further up. A null type, as for an unregistered name, ends the loop at once and gives null.
const FieldInfo* StaticOf(const TypeInfo* type, const char* name) {
    for (; type; type = type->base)
        for (const FieldInfo& f : type->statics)
            if (f.name == name) return &f;
    return nullptr;
}

/// The field's storage inside `target`, or null.
void* FieldPlace(const Component* target, const char* field, const FieldInfo** info) {
    if (!target) return nullptr;
    Component* c = const_cast<Component*>(target);
    const TypeInfo* type = c->GetType();
    if (!type) return nullptr;
    const TypeInfo* owner = nullptr;
    const FieldInfo* f = type->FindField(field, &owner);
    if (!f) return nullptr;
    *info = f;
    // The offset counts from the class that declares the field, so the pointer is first moved to
    // that base's part of the object; adding it to the derived address could miss under multiple
    // inheritance.
    auto* self = static_cast<unsigned char*>(type->Upcast(type->fromComponent(c), owner));
    return self + f->offset;
}

}  // namespace

Component* Instance(const char* type) {
    const FieldInfo* f = StaticOf(Registry::Find(type), "instance");
    if (!f || f->type.kind != FieldKind::ComponentRef) return nullptr;
    // An empty reference, or one to something other than a Component, comes out of the cast as
    // null.
    return dynamic_cast<Component*>(static_cast<const RefBase*>(f->staticPtr)->Resolve());
}

Component* On(const GameObject* go, const char* type) {
    const TypeInfo* info = Registry::Find(type);
    return go && info ? go->GetComponent(*info) : nullptr;
}

bool Call(Component* target, const char* method, const MethodArg& arg) {
    // False also covers a call that was found but reported an error.
    return target && CallMethod(target, method, arg).ok();
}

int Int(const Component* target, const char* field, int fallback) {
    const FieldInfo* f = nullptr;
    void* place = FieldPlace(target, field, &f);
    if (!place) return fallback;
    switch (f->type.kind) {
        case FieldKind::Int: return *static_cast<int*>(place);
        // The cast drops the fraction towards zero: 2.9 reads as 2 and -2.9 as -2.
        case FieldKind::Float: return static_cast<int>(*static_cast<float*>(place));
        case FieldKind::Bool: return *static_cast<bool*>(place) ? 1 : 0;
        default: return fallback;
    }
}

bool SetNumber(Component* target, const char* field, float value) {
    const FieldInfo* f = nullptr;
    void* place = FieldPlace(target, field, &f);
    if (!place) return false;
    // The same value can land differently by kind: 0.5 becomes 0 in an int field, stays 0.5 in a
    // float field and becomes true in a bool field.
    switch (f->type.kind) {
        case FieldKind::Int: *static_cast<int*>(place) = static_cast<int>(value); return true;
        case FieldKind::Float: *static_cast<float*>(place) = value; return true;
        case FieldKind::Bool: *static_cast<bool*>(place) = value != 0; return true;
        default: return false;
    }
}

GameObject* Object(const Component* target, const char* field) {
    const FieldInfo* f = nullptr;
    void* place = FieldPlace(target, field, &f);
    // The place is tested first because the field description is still null when the lookup fails.
    if (!place || f->type.kind != FieldKind::ObjectRef) return nullptr;
    return static_cast<Ref<GameObject>*>(place)->get();
}

bool SetStaticBool(const char* type, const char* name, bool value) {
    const FieldInfo* f = StaticOf(Registry::Find(type), name);
    // Only a real bool static is accepted; writing through a pointer of another kind would damage
    // its storage.
    if (!f || f->type.kind != FieldKind::Bool) return false;
    *static_cast<bool*>(f->staticPtr) = value;
    return true;
}

}  // namespace hr::game::peer
