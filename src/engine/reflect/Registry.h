// The registry of components and plain records: their fields (name, kind, place) and their methods
// callable by name. Scene loading, dumps, Instantiate's copies, delayed calls, UI bindings and input
// scripts all go through it. Each type registers in one Bind function next to its declaration:
//
//   void Pedal::Bind(TypeBuilder<Pedal>& b) {
//       b.Field("holdTime", &Pedal::holdTime).Method("Press", &Pedal::Press);
//   }
//   RegisterComponent<Pedal>("Pedal", &Pedal::Bind);          // or RegisterComponent<Pedal, Behaviour>
//
// This header stays free of JSON; the conversions live in the registry's .cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "core/Status.h"

namespace hr {

class GameObject;
struct TypeInfo;
struct FieldType;

enum class FieldKind : uint8_t {
    Bool, Int, Float, Double, String, Enum, Vector2, Vector3, Vector4, Quaternion, Color,
    ObjectRef,     ///< Ref<GameObject>: an object in the scene, or a template ({"prefab": ...})
    ComponentRef,  ///< Ref<T> for a component type T
    Array,         ///< std::vector of any field type
    Class          ///< a registered record (fields of its own) or a custom value type
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const char* NameOf(int v) const;
    bool ValueOf(const std::string& n, int* out) const;
};

/// Conversions of a value type that is neither a primitive nor a record (asset handles and the
/// like); written in a .cpp that includes the JSON header. `json` is an opaque nlohmann::json.
struct CustomOps {
    std::string name;
    /// Reads `json` into `value`. A problem's place is inside the value (the caller adds where the
    /// value sits); one found in another file (an asset's own file) names that file.
    Status (*read)(void* value, const void* json, const std::string& contentDir) = nullptr;
    /// Writes the value as JSON into `json`.
    void (*write)(const void* value, void* json) = nullptr;
};

struct ArrayOps {
    size_t (*size)(const void* vec);
    void (*resize)(void* vec, size_t n);
    void* (*at)(void* vec, size_t i);
    const FieldType& (*element)();
};

namespace detail {
template <class T>
struct TypeSlot {
    static inline TypeInfo* info = nullptr;
};
template <class E>
struct EnumSlot {
    static inline EnumInfo* info = nullptr;
};
template <class T>
struct CustomSlot {
    static inline CustomOps* ops = nullptr;
};
}  // namespace detail

/// The type of a field's value.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    uint8_t size = 4;                       ///< enums: size of the underlying integer
    TypeInfo** type = nullptr;              ///< ComponentRef target or Class record (may be unset)
    EnumInfo** enumInfo = nullptr;
    CustomOps** custom = nullptr;           ///< Class: conversions when not a registered record
    const ArrayOps* array = nullptr;
    void (*assign)(void* dst, const void* src) = nullptr;  ///< copy-assignment of the value
    const char* cppName = "";
};

struct FieldInfo {
    std::string name;
    FieldType type;
    size_t offset = 0;        ///< from the registering type's address
    void* staticPtr = nullptr;///< statics: the variable itself
    bool dump = true;         ///< false for fields left out of dumps
};

/// The whole part of `v` as an int, held at the int's ends for values beyond them (NaN reads as the
/// lowest), so a float argument to an int method never overflows.
inline int TruncateToInt(float v) {
    if (v > -2147483648.0f && v < 2147483648.0f) return static_cast<int>(v);
    return v > 0 ? 2147483647 : -2147483647 - 1;
}

/// A method callable by name with no argument or one.
struct MethodArg {
    enum class Kind : uint8_t { None, Bool, Int, Float, String, Object } kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    RefBase object;

    static MethodArg None() { return {}; }
    static MethodArg Of(bool v) { MethodArg a; a.kind = Kind::Bool; a.b = v; return a; }
    static MethodArg Of(int v) { MethodArg a; a.kind = Kind::Int; a.i = v; a.f = float(v); return a; }
    static MethodArg Of(float v) { MethodArg a; a.kind = Kind::Float; a.f = v; a.i = TruncateToInt(v); return a; }
    static MethodArg Of(std::string v) { MethodArg a; a.kind = Kind::String; a.s = std::move(v); return a; }
    static MethodArg Of(const Object* o) { MethodArg a; a.kind = Kind::Object; a.object = RefBase(o); return a; }
};

struct MethodInfo {
    std::string name;
    MethodArg::Kind argKind = MethodArg::Kind::None;
    const TypeInfo* objectArgType = nullptr;  // for Object arguments: the component type, or null for GameObject
    std::function<void(void* self, const MethodArg& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    void* (*toBase)(void* self) = nullptr;  ///< this type's pointer to its base's pointer
    bool isComponent = false;
    bool isTransform = false;               ///< a Transform kind (RectTransform replaces Transform)
    Component* (*createComponent)() = nullptr;
    bool (*isInstance)(const Component* c) = nullptr;
    Component* (*asComponent)(void* self) = nullptr;
    void* (*fromComponent)(Component* c) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<FieldInfo> statics;
    std::vector<MethodInfo> methods;

    /// Field by name, searching the bases too; `owner` receives the type that declares it.
    const FieldInfo* FindField(const std::string& n, const TypeInfo** owner = nullptr) const;
    const MethodInfo* FindMethod(const std::string& n, const TypeInfo** owner = nullptr) const;
    /// Converts a pointer to this type into a pointer to `ancestor` (this type or a base).
    void* Upcast(void* self, const TypeInfo* ancestor) const;
    bool IsA(const TypeInfo* other) const;
};

// ---- the registry ------------------------------------------------------------------------------
class Registry {
public:
    static TypeInfo* Find(const std::string& name);
    static TypeInfo* Find(std::type_index t);
    static EnumInfo* FindEnum(const std::string& name);
    static const std::vector<TypeInfo*>& types();
    static TypeInfo* Add(TypeInfo* info);
    static void AddEnum(EnumInfo* info);
    static void AddCustom(CustomOps* ops);
    /// Types with statics, in registration order.
    static std::vector<const TypeInfo*> TypesWithStatics();
};

/// Runs `restore` whenever the runtime resets (statics go back to the values they had when registered).
void AddStaticReset(std::function<void()> restore);

/// Calls a registered method by name on a component; a problem says why it could not.
Status CallMethod(Component* target, const std::string& method, const MethodArg& arg);

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

template <class V>
void AssignValue(void* d, const void* s) {
    *static_cast<V*>(d) = *static_cast<const V*>(s);
}

template <class V>
const FieldType& TypeOf();

template <class V>
struct ArrayOpsFor {
    static size_t Size(const void* v) { return static_cast<const std::vector<V>*>(v)->size(); }
    static void Resize(void* v, size_t n) { static_cast<std::vector<V>*>(v)->resize(n); }
    static void* At(void* v, size_t i) { return &(*static_cast<std::vector<V>*>(v))[i]; }
    static const FieldType& Element() { return TypeOf<V>(); }
    static inline const ArrayOps ops{&Size, &Resize, &At, &Element};
};

template <class V>
FieldType MakeFieldType() {
    FieldType t;
    t.assign = &AssignValue<V>;
    t.cppName = typeid(V).name();
    if constexpr (std::is_same_v<V, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<V>) {
        t.kind = FieldKind::Enum;
        t.size = sizeof(V);
        t.enumInfo = &EnumSlot<V>::info;
    } else if constexpr (std::is_same_v<V, int>) {
        t.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<V, float>) {
        t.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<V, double>) {
        t.kind = FieldKind::Double;
    } else if constexpr (std::is_same_v<V, std::string>) {
        t.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<V, Vector2>) {
        t.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<V, Vector3>) {
        t.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<V, Vector4>) {
        t.kind = FieldKind::Vector4;
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        t.kind = FieldKind::Quaternion;
    } else if constexpr (std::is_same_v<V, Color>) {
        t.kind = FieldKind::Color;
    } else if constexpr (IsRef<V>::value) {
        using Target = typename IsRef<V>::Target;
        if constexpr (std::is_same_v<Target, GameObject>) {
            t.kind = FieldKind::ObjectRef;
        } else {
            t.kind = FieldKind::ComponentRef;
            t.type = &TypeSlot<Target>::info;
        }
    } else if constexpr (IsVector<V>::value) {
        static_assert(!std::is_same_v<typename IsVector<V>::Element, bool>, "use std::vector<char> for flags");
        t.kind = FieldKind::Array;
        t.array = &ArrayOpsFor<typename IsVector<V>::Element>::ops;
    } else {
        static_assert(std::is_class_v<V>, "unsupported field type");
        t.kind = FieldKind::Class;
        t.type = &TypeSlot<V>::info;
        t.custom = &CustomSlot<V>::ops;
    }
    return t;
}

template <class V>
const FieldType& TypeOf() {
    static const FieldType t = MakeFieldType<V>();
    return t;
}

template <class T, class M>
size_t OffsetOf(M T::*member) {
    // The address of the member within an object of T, measured on a suitably aligned address that is
    // never dereferenced; fine for the non-virtual inheritance our types use.
    alignas(T) static unsigned char probe[sizeof(T)];
    T* p = reinterpret_cast<T*>(probe);
    return reinterpret_cast<const unsigned char*>(&(p->*member)) - probe;
}

template <class A>
MethodArg::Kind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return MethodArg::Kind::Bool;
    else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>) return MethodArg::Kind::Int;
    else if constexpr (std::is_same_v<D, float>) return MethodArg::Kind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return MethodArg::Kind::String;
    else return MethodArg::Kind::Object;
}

Object* ResolveArgObject(const MethodArg& arg, const TypeInfo* componentType);
GameObject* AsGameObject(Object* o);
void StartRoutineFor(void* self, const TypeInfo* type, Routine r);

template <class A>
std::decay_t<A> ConvertArg(const MethodArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return arg.b;
    else if constexpr (std::is_same_v<D, int>) return arg.i;
    else if constexpr (std::is_enum_v<D>) return static_cast<D>(arg.i);
    else if constexpr (std::is_same_v<D, float>) return arg.f;
    else if constexpr (std::is_same_v<D, std::string>) return arg.s;
    else {
        static_assert(std::is_pointer_v<D>, "method arguments: bool, int, enum, float, string or an object pointer");
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_same_v<P, GameObject>) {
            return AsGameObject(ResolveArgObject(arg, nullptr));
        } else {
            return static_cast<D>(static_cast<P*>(ResolveArgObject(arg, TypeSlot<P>::info)));
        }
    }
}

}  // namespace detail

// ---- building a type ---------------------------------------------------------------------------
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.type = detail::TypeOf<M>();
        f.offset = detail::OffsetOf(member);
        info_->fields.push_back(std::move(f));
        return *this;
    }
    /// A field kept out of dumps (scratch values, large tables).
    template <class M>
    TypeBuilder& HiddenField(const char* name, M T::*member) {
        Field(name, member);
        info_->fields.back().dump = false;
        return *this;
    }
    /// An app-lifetime static (singleton instance, counters); dumped under "statics" and put back to
    /// its value at registration whenever the runtime resets.
    template <class V>
    TypeBuilder& Static(const char* name, V* variable) {
        AddStaticReset([variable, initial = *variable] { *variable = initial; });
        FieldInfo f;
        f.name = name;
        f.type = detail::TypeOf<V>();
        f.staticPtr = variable;
        info_->statics.push_back(std::move(f));
        return *this;
    }
    template <class R>
    TypeBuilder& Method(const char* name, R (T::*fn)()) {
        AddMethod(name, MethodArg::Kind::None, nullptr, [fn](void* self, const MethodArg&) {
            Invoke<R>(self, [&](T* t) { return (t->*fn)(); });
        });
        return *this;
    }
    template <class R, class A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A)) {
        const TypeInfo* argType = nullptr;
        using D = std::decay_t<A>;
        if constexpr (std::is_pointer_v<D>) {
            using P = std::remove_cv_t<std::remove_pointer_t<D>>;
            if constexpr (!std::is_same_v<P, GameObject>) argType = detail::TypeSlot<P>::info;
        }
        AddMethod(name, detail::ArgKindOf<A>(), argType, [fn](void* self, const MethodArg& arg) {
            Invoke<R>(self, [&](T* t) { return (t->*fn)(detail::ConvertArg<A>(arg)); });
        });
        return *this;
    }
    TypeInfo* info() const { return info_; }

private:
    template <class R, class F>
    static void Invoke(void* self, F&& f) {
        T* t = static_cast<T*>(self);
        if constexpr (std::is_same_v<R, Routine>) {
            detail::StartRoutineFor(self, detail::TypeSlot<T>::info, f(t));
        } else {
            f(t);
        }
    }
    void AddMethod(const char* name, MethodArg::Kind kind, const TypeInfo* argType,
                   std::function<void(void*, const MethodArg&)> call) {
        MethodInfo m;
        m.name = name;
        m.argKind = kind;
        m.objectArgType = argType;
        m.call = std::move(call);
        info_->methods.push_back(std::move(m));
    }
    TypeInfo* info_;
};

namespace detail {
template <class T, class Base>
TypeInfo* NewTypeInfo(const char* name) {
    auto* info = new TypeInfo();
    info->name = name;
    info->cppType = typeid(T);
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        info->base = TypeSlot<Base>::info;
        info->toBase = [](void* self) -> void* { return static_cast<Base*>(static_cast<T*>(self)); };
    }
    TypeSlot<T>::info = info;
    return info;
}
}  // namespace detail

/// Registers a component type. `Base` is its registered base (or void). Abstract types get no factory.
template <class T, class Base = void>
TypeInfo* RegisterComponent(const char* name, void (*bind)(TypeBuilder<T>&) = nullptr) {
    static_assert(std::is_base_of_v<Component, T>);
    if (detail::TypeSlot<T>::info) return detail::TypeSlot<T>::info;
    TypeInfo* info = detail::NewTypeInfo<T, Base>(name);
    info->isComponent = true;
    info->isTransform = std::is_base_of_v<Transform, T>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->createComponent = []() -> Component* { return detail::ComponentMaker::New<T>(); };
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    info->asComponent = [](void* self) -> Component* { return static_cast<T*>(self); };
    info->fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    if (bind) {
        TypeBuilder<T> b(info);
        bind(b);
    }
    return Registry::Add(info);
}

/// Registers a plain record (a struct held by value in fields and arrays).
template <class T, class Base = void>
TypeInfo* RegisterRecord(const char* name, void (*bind)(TypeBuilder<T>&) = nullptr) {
    if (detail::TypeSlot<T>::info) return detail::TypeSlot<T>::info;
    TypeInfo* info = detail::NewTypeInfo<T, Base>(name);
    if (bind) {
        TypeBuilder<T> b(info);
        bind(b);
    }
    return Registry::Add(info);
}

/// Registers an enum's names so scene files may use them; values number from 0 unless given.
template <class E>
void RegisterEnum(const char* name, std::vector<std::pair<std::string, int>> values) {
    static_assert(std::is_enum_v<E>);
    if (detail::EnumSlot<E>::info) return;
    auto* info = new EnumInfo{name, std::move(values)};
    detail::EnumSlot<E>::info = info;
    Registry::AddEnum(info);
}
template <class E>
void RegisterEnum(const char* name, std::initializer_list<const char*> names) {
    std::vector<std::pair<std::string, int>> values;
    int i = 0;
    for (const char* n : names) values.emplace_back(n, i++);
    RegisterEnum<E>(name, std::move(values));
}

/// Registers the conversions of a custom value type V.
template <class V>
void RegisterCustom(CustomOps* ops) {
    detail::CustomSlot<V>::ops = ops;
    Registry::AddCustom(ops);
}

template <class T>
const TypeInfo* TypeOf() {
    return detail::TypeSlot<T>::info;
}

}  // namespace hr
