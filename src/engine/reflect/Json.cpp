// Field values to and from JSON.
#include "reflect/Json.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/Content.h"
#include "core/GameObject.h"

namespace hr {
namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ContentError(where, what); }

const char* KindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "a boolean";
        case FieldKind::Int: return "an integer";
        case FieldKind::Float:
        case FieldKind::Double: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Enum: return "an enum name or number";
        case FieldKind::Vector2: return "[x, y]";
        case FieldKind::Vector3: return "[x, y, z]";
        case FieldKind::Vector4: return "[x, y, z, w]";
        case FieldKind::Quaternion: return "Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
        case FieldKind::Color: return "a colour [r, g, b, a]";
        case FieldKind::ObjectRef: return "null, {\"ref\": path} or {\"prefab\": name}";
        case FieldKind::ComponentRef: return "null, {\"ref\": path} or {\"prefab\": name}";
        case FieldKind::Array: return "an array";
        case FieldKind::Class: return "an object";
    }
    return "a value";
}

std::string TypeText(const json& j) {
    std::string s = j.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

[[noreturn]] void WrongType(const FieldType& t, const json& j, const std::string& where) {
    Fail(where, std::string("expected ") + KindName(t.kind) + ", got " + TypeText(j));
}

void ReadFloats(const json& j, float* out, size_t n, const FieldType& t, const std::string& where) {
    if (!j.is_array() || j.size() != n) WrongType(t, j, where);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) WrongType(t, j, where);
        out[i] = j[i].get<float>();
    }
}

void ReadRef(const FieldType& t, RefBase* slot, const json& j, ReadContext& ctx, const std::string& where) {
    const TypeInfo* compType = t.kind == FieldKind::ComponentRef ? *t.type : nullptr;
    if (t.kind == FieldKind::ComponentRef && !compType)
        Fail(where, std::string("reference to an unregistered component type ") + t.cppName);
    if (j.is_null()) {
        slot->Reset();
        return;
    }
    if (!j.is_object() || j.size() != 1) WrongType(t, j, where);
    if (j.contains("ref") && j["ref"].is_string()) {
        std::string path = j["ref"].get<std::string>();
        if (ctx.resolveNow) {
            GameObject* go = ctx.resolveNow(path);
            if (!go) Fail(where, "no object at path '" + path + "'");
            Object* target = go;
            if (compType) {
                target = go->GetComponent(*compType);
                if (!target) Fail(where, "'" + path + "' has no " + compType->name);
            }
            *slot = RefBase(target);
            return;
        }
        ctx.refs.push_back({slot, compType, path, where, ctx.base, ctx.current, ctx.baseName, ctx.file});
        return;
    }
    if (j.contains("prefab") && j["prefab"].is_string()) {
        if (!ctx.templateFor) Fail(where, "templates cannot be referenced here");
        GameObject* tpl = ctx.templateFor(j["prefab"].get<std::string>(), where);
        Object* target = tpl;
        if (compType) {
            target = tpl->GetComponent(*compType);
            if (!target) Fail(where, "prefab '" + j["prefab"].get<std::string>() + "' has no " + compType->name);
        }
        *slot = RefBase(target);
        return;
    }
    WrongType(t, j, where);
}

}  // namespace

std::string ReadJsonFile(const std::string& file, json& out) {
    std::ifstream in(file);
    if (!in) return file + ": cannot be read";
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        return file + ": not valid JSON: " + e.what();
    }
    return "";
}

std::string ReadContentJson(const std::string& folder, const std::string& kind, const std::string& name, json& out,
                            std::string* file) {
    *file = Content::PathOf(folder + "/" + name + ".json");
    std::ifstream probe(*file);
    if (!probe) return "no " + kind + " \"" + name + "\" (" + *file + " not found)";
    return ReadJsonFile(*file, out);
}

void ReadFields(const TypeInfo* type, void* self, const json& j, ReadContext& ctx, const std::string& where,
                const std::vector<std::string>& skip) {
    if (!j.is_object()) Fail(where, "expected an object of " + type->name + " fields, got " + TypeText(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool skipped = false;
        for (const std::string& s : skip) skipped = skipped || s == it.key();
        if (skipped) continue;
        const TypeInfo* owner = nullptr;
        const FieldInfo* f = type->FindField(it.key(), &owner);
        std::string at = where + "." + it.key();
        if (!f) Fail(at, "unknown field '" + it.key() + "' of " + type->name);
        void* base = type->Upcast(self, owner);
        ReadValue(f->type, static_cast<char*>(base) + f->offset, it.value(), ctx, at);
    }
}

void ReadValue(const FieldType& t, void* value, const json& j, ReadContext& ctx, const std::string& where) {
    switch (t.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) WrongType(t, j, where);
            *static_cast<bool*>(value) = j.get<bool>();
            return;
        case FieldKind::Int:
            if (j.is_number_integer()) {
                *static_cast<int*>(value) = j.get<int>();
            } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
                *static_cast<int*>(value) = static_cast<int>(j.get<double>());
            } else {
                WrongType(t, j, where);
            }
            return;
        case FieldKind::Float:
            if (!j.is_number()) WrongType(t, j, where);
            *static_cast<float*>(value) = j.get<float>();
            return;
        case FieldKind::Double:
            if (!j.is_number()) WrongType(t, j, where);
            *static_cast<double*>(value) = j.get<double>();
            return;
        case FieldKind::String:
            if (!j.is_string()) WrongType(t, j, where);
            *static_cast<std::string*>(value) = j.get<std::string>();
            return;
        case FieldKind::Enum: {
            int v = 0;
            if (j.is_number_integer()) {
                v = j.get<int>();
            } else if (j.is_string()) {
                const EnumInfo* e = *t.enumInfo;
                if (!e) Fail(where, "enum names are not registered for this field; use a number");
                if (!e->ValueOf(j.get<std::string>(), &v))
                    Fail(where, "'" + j.get<std::string>() + "' is not a value of " + e->name);
            } else {
                WrongType(t, j, where);
            }
            switch (t.size) {
                case 1: *static_cast<int8_t*>(value) = static_cast<int8_t>(v); break;
                case 2: *static_cast<int16_t*>(value) = static_cast<int16_t>(v); break;
                case 8: *static_cast<int64_t*>(value) = v; break;
                default: *static_cast<int32_t*>(value) = v; break;
            }
            return;
        }
        case FieldKind::Vector2: ReadFloats(j, &static_cast<Vector2*>(value)->x, 2, t, where); return;
        case FieldKind::Vector3: ReadFloats(j, &static_cast<Vector3*>(value)->x, 3, t, where); return;
        case FieldKind::Vector4: ReadFloats(j, &static_cast<Vector4*>(value)->x, 4, t, where); return;
        case FieldKind::Quaternion: {
            float f[4] = {0, 0, 0, 1};
            if (j.is_array() && j.size() == 3) {
                ReadFloats(j, f, 3, t, where);
                *static_cast<Quaternion*>(value) = Euler(f[0], f[1], f[2]);
            } else {
                ReadFloats(j, f, 4, t, where);
                *static_cast<Quaternion*>(value) = Normalize(Quaternion(f[3], f[0], f[1], f[2]));
            }
            return;
        }
        case FieldKind::Color: {
            float f[4] = {0, 0, 0, 1};
            if (j.is_array() && j.size() == 3)
                ReadFloats(j, f, 3, t, where);
            else
                ReadFloats(j, f, 4, t, where);
            *static_cast<Color*>(value) = Color(f[0], f[1], f[2], f[3]);
            return;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: ReadRef(t, static_cast<RefBase*>(value), j, ctx, where); return;
        case FieldKind::Array: {
            if (!j.is_array()) WrongType(t, j, where);
            t.array->resize(value, j.size());
            const FieldType& el = t.array->element();
            for (size_t i = 0; i < j.size(); ++i)
                ReadValue(el, t.array->at(value, i), j[i], ctx, where + "[" + std::to_string(i) + "]");
            return;
        }
        case FieldKind::Class: {
            if (const TypeInfo* rec = *t.type) {
                ReadFields(rec, value, j, ctx, where);
                return;
            }
            if (const CustomOps* ops = *t.custom) {
                std::string err = ops->read(value, &j, Content::Dir());
                if (!err.empty()) Fail(where, err);
                return;
            }
            Fail(where, std::string("field type ") + t.cppName + " is not registered");
        }
    }
}

json RefToJson(const RefBase& ref) {
    Object* o = ref.Resolve();
    if (!o) return nullptr;
    auto* go = dynamic_cast<GameObject*>(o);
    if (!go) go = static_cast<Component*>(o)->gameObject();
    if (go->isTemplate()) return "prefab:" + go->Path();
    return go->Path();
}

json WriteFields(const TypeInfo* type, const void* self) {
    json out = json::object();
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = type; t; t = t->base) chain.insert(chain.begin(), t);
    for (const TypeInfo* t : chain) {
        const void* base = type->Upcast(const_cast<void*>(self), t);
        for (const FieldInfo& f : t->fields)
            if (f.dump) out[f.name] = WriteValue(f.type, static_cast<const char*>(base) + f.offset);
    }
    return out;
}

json WriteValue(const FieldType& t, const void* value) {
    // NaN has no JSON number; -0 prints as 0 so dumps compare cleanly.
    auto number = [](double d) -> json { return std::isfinite(d) ? json(d + 0.0) : json(nullptr); };
    switch (t.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(value);
        case FieldKind::Int: return *static_cast<const int*>(value);
        case FieldKind::Float: return number(*static_cast<const float*>(value));
        case FieldKind::Double: return number(*static_cast<const double*>(value));
        case FieldKind::String: return *static_cast<const std::string*>(value);
        case FieldKind::Enum:
            switch (t.size) {
                case 1: return *static_cast<const int8_t*>(value);
                case 2: return *static_cast<const int16_t*>(value);
                case 8: return *static_cast<const int64_t*>(value);
                default: return *static_cast<const int32_t*>(value);
            }
        case FieldKind::Vector2: {
            auto& v = *static_cast<const Vector2*>(value);
            return json::array({number(v.x), number(v.y)});
        }
        case FieldKind::Vector3: {
            auto& v = *static_cast<const Vector3*>(value);
            return json::array({number(v.x), number(v.y), number(v.z)});
        }
        case FieldKind::Vector4: {
            auto& v = *static_cast<const Vector4*>(value);
            return json::array({number(v.x), number(v.y), number(v.z), number(v.w)});
        }
        case FieldKind::Quaternion: {
            Vector3 e = EulerAngles(*static_cast<const Quaternion*>(value));
            return json::array({number(e.x), number(e.y), number(e.z)});
        }
        case FieldKind::Color: {
            auto& c = *static_cast<const Color*>(value);
            return json::array({number(c.r), number(c.g), number(c.b), number(c.a)});
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: return RefToJson(*static_cast<const RefBase*>(value));
        case FieldKind::Array: {
            json out = json::array();
            size_t n = t.array->size(value);
            const FieldType& el = t.array->element();
            for (size_t i = 0; i < n; ++i) out.push_back(WriteValue(el, t.array->at(const_cast<void*>(value), i)));
            return out;
        }
        case FieldKind::Class: {
            if (const TypeInfo* rec = *t.type) return WriteFields(rec, value);
            if (const CustomOps* ops = *t.custom) {
                json out;
                ops->write(value, &out);
                return out;
            }
            return nullptr;
        }
    }
    return nullptr;
}

MethodArg ArgFromJson(const json& j, MethodArg::Kind kind, ReadContext& ctx, const std::string& where) {
    switch (kind) {
        case MethodArg::Kind::None: return MethodArg::None();
        case MethodArg::Kind::Bool:
            if (!j.is_boolean()) Fail(where, "expected a boolean argument, got " + TypeText(j));
            return MethodArg::Of(j.get<bool>());
        case MethodArg::Kind::Int:
            if (!j.is_number_integer()) Fail(where, "expected an integer argument, got " + TypeText(j));
            return MethodArg::Of(j.get<int>());
        case MethodArg::Kind::Float:
            if (!j.is_number()) Fail(where, "expected a number argument, got " + TypeText(j));
            return MethodArg::Of(j.get<float>());
        case MethodArg::Kind::String:
            if (!j.is_string()) Fail(where, "expected a string argument, got " + TypeText(j));
            return MethodArg::Of(j.get<std::string>());
        case MethodArg::Kind::Object: {
            RefBase ref;
            FieldType t;
            t.kind = FieldKind::ObjectRef;
            ReadRef(t, &ref, j, ctx, where);
            return MethodArg::Of(ref.Resolve());
        }
    }
    return MethodArg::None();
}

}  // namespace hr
