// The registry's tables and the by-name calls.
#include "reflect/Registry.h"

#include <unordered_map>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"

namespace hr {
namespace {

// Keeps the tables that map names and C++ types to their descriptions, and calls component methods
// by name through them. Registration fills one shared set of tables, and lookups give null for
// what was not registered. Field and method searches climb from a type to its bases and report the
// declaring type, because an offset or a stored call expects a pointer to that type. CallMethod
// joins these steps: type, method, pointer conversion, call.
struct Tables {
    std::vector<TypeInfo*> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byCpp;
    std::unordered_map<std::string, EnumInfo*> enums;
    std::vector<CustomOps*> customs;
};

// Built on first use, so a registration running during static initialisation finds the tables
// ready.
Tables& tables() {
    static Tables t;
    return t;
}

}  // namespace

// The first match wins: with {"Low", 0}, {"Min", 0} the value 0 gives "Low". The pointer is into
// `values` and lasts only while that list is unchanged.
const char* EnumInfo::NameOf(int v) const {
    for (auto& [n, value] : values)
        if (value == v) return n.c_str();
    return nullptr;
}

bool EnumInfo::ValueOf(const std::string& n, int* out) const {
    for (auto& [name, value] : values)
        if (name == n) {
            *out = value;
            return true;
        }
    return false;
}

// The most derived declaration wins when a base has a field of the same name; `owner` is written
// only on a match.
const FieldInfo* TypeInfo::FindField(const std::string& n, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == n) {
                if (owner) *owner = t;
                return &f;
            }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == n) {
                if (owner) *owner = t;
                return &m;
            }
    return nullptr;
}

void* TypeInfo::Upcast(void* self, const TypeInfo* ancestor) const {
    const TypeInfo* t = this;
    while (t && t != ancestor) {
        // Each step may move the address, since a base can sit elsewhere within the object.
        // `ancestor` must be on the chain, or the walk ends at the topmost base's pointer.
        self = t->toBase ? t->toBase(self) : self;
        t = t->base;
    }
    return self;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

TypeInfo* Registry::Find(const std::string& name) {
    auto& m = tables().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

TypeInfo* Registry::Find(std::type_index t) {
    auto& m = tables().byCpp;
    auto it = m.find(t);
    return it == m.end() ? nullptr : it->second;
}

EnumInfo* Registry::FindEnum(const std::string& name) {
    auto& m = tables().enums;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const std::vector<TypeInfo*>& Registry::types() { return tables().types; }

TypeInfo* Registry::Add(TypeInfo* info) {
    Tables& t = tables();
    t.types.push_back(info);
    t.byName[info->name] = info;
    t.byCpp[info->cppType] = info;
    return info;
}

void Registry::AddEnum(EnumInfo* info) { tables().enums[info->name] = info; }
void Registry::AddCustom(CustomOps* ops) { tables().customs.push_back(ops); }

std::vector<const TypeInfo*> Registry::TypesWithStatics() {
    std::vector<const TypeInfo*> out;
    for (TypeInfo* t : tables().types)
        if (!t->statics.empty()) out.push_back(t);
    return out;
}

void AddStaticReset(std::function<void()> restore) { Runtime::AddResetHook(std::move(restore)); }

Status CallMethod(Component* target, const std::string& method, const MethodArg& arg) {
    if (!target) return Status::At("", "no target for " + method);
    const TypeInfo* type = target->GetType();
    if (!type) return Status::At("", std::string("component ") + typeid(*target).name() + " is not registered");
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = type->FindMethod(method, &owner);
    if (!m) return Status::At("", type->name + " has no method " + method);
    // Only a missing argument is refused here. An int suits a float method because
    // MethodArg::Of(3) also sets f to 3.0.
    if (m->argKind != MethodArg::Kind::None && arg.kind == MethodArg::Kind::None)
        return Status::At("", type->name + "." + method + " needs an argument");
    // The stored call casts `self` straight to the type that bound the method, so the Component
    // pointer first becomes the registered type's pointer and then the declaring base's.
    void* self = type->Upcast(type->fromComponent(target), owner);
    m->call(self, arg);
    return {};
}

namespace detail {

Object* ResolveArgObject(const MethodArg& arg, const TypeInfo* componentType) {
    Object* o = arg.object.Resolve();
    if (!o) return nullptr;
    auto* go = dynamic_cast<GameObject*>(o);
    if (!componentType) {
        if (go) return go;
        auto* c = dynamic_cast<Component*>(o);
        return c ? c->gameObject() : nullptr;
    }
    if (go) return go->GetComponent(*componentType);
    auto* c = dynamic_cast<Component*>(o);
    // A component already of the wanted type is passed as it is; a lookup on its object could
    // return another one of that type.
    if (c && componentType->isInstance(c)) return c;
    return c ? c->gameObject()->GetComponent(*componentType) : nullptr;
}

GameObject* AsGameObject(Object* o) { return dynamic_cast<GameObject*>(o); }

void StartRoutineFor(void* self, const TypeInfo* type, Routine r) {
    // Records have no asComponent, so a routine method on one ends in the log message and its
    // routine is not started.
    Component* c = type && type->asComponent ? type->asComponent(self) : nullptr;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->StartRoutine(std::move(r));
    } else {
        Log("A routine method was called by name on something that is not a behaviour");
    }
}

}  // namespace detail
}  // namespace hr
