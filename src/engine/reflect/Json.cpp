// Field values to and from JSON.
#include "reflect/Json.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "core/Content.h"
#include "core/GameObject.h"

namespace hr {
namespace {

Status Fail(const ReadContext& ctx, const std::string& where, const std::string& what) {
    return Status::Fail(ctx.file, where, what);
}

// The phrases complete the "expected ..., got ..." sentence that WrongType builds, so each one
// carries its own article or shows the accepted form.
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

// Quotes the offending value in an error, at most 40 bytes long: 37 of the text plus three dots.
// The replace handler substitutes invalid UTF-8, where the default one would throw.
std::string TypeText(const json& j) {
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

Status WrongType(const FieldType& t, const json& j, const ReadContext& ctx, const std::string& where) {
    return Fail(ctx, where, std::string("expected ") + KindName(t.kind) + ", got " + TypeText(j));
}

// Reads exactly n numbers into n consecutive floats. Elements are stored as they pass, so a
// failure at index 2 leaves the first two already written.
Status ReadFloats(const json& j, float* out, size_t n, const FieldType& t, const ReadContext& ctx,
                  const std::string& where) {
    if (!j.is_array() || j.size() != n) return WrongType(t, j, ctx, where);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return WrongType(t, j, ctx, where);
        Result<float> f = FloatOf(j[i]);
        if (!f) return f.status().Within(ctx.file, where + "[" + std::to_string(i) + "]");
        out[i] = *f;
    }
    return {};
}

// Fills a reference slot in one of three ways: null resets it, a path is looked up now or queued
// for later, and a prefab name is turned into its template at once. For a component field the
// target is the component of the declared type on the object found.
Status ReadRef(const FieldType& t, RefBase* slot, const json& j, ReadContext& ctx, const std::string& where) {
    // The type is looked up through a second pointer at reading time, so it must be registered by
    // now, not when the field was declared.
    const TypeInfo* compType = t.kind == FieldKind::ComponentRef ? *t.type : nullptr;
    if (t.kind == FieldKind::ComponentRef && !compType)
        return Fail(ctx, where, std::string("reference to an unregistered component type ") + t.cppName);
    if (j.is_null()) {
        slot->Reset();
        return {};
    }
    // Exactly one key is allowed, so an object giving both "ref" and "prefab" is refused as
    // ambiguous.
    if (!j.is_object() || j.size() != 1) return WrongType(t, j, ctx, where);
    if (j.contains("ref") && j["ref"].is_string()) {
        std::string path = j["ref"].get<std::string>();
        // With resolveNow set, the objects must already exist, and a missing one is an error here.
        if (ctx.resolveNow) {
            GameObject* go = ctx.resolveNow(path);
            if (!go) return Fail(ctx, where, "no object at path '" + path + "'");
            Object* target = go;
            if (compType) {
                target = go->GetComponent(*compType);
                if (!target) return Fail(ctx, where, "'" + path + "' has no " + compType->name);
            }
            *slot = RefBase(target);
            return {};
        }
        // The object may not exist yet, so the request is queued with what is needed to resolve it
        // and report a problem. It holds the slot's address, so the memory around the slot must
        // not move until the queue has been worked through.
        ctx.refs.push_back({slot, compType, path, where, ctx.base, ctx.current, ctx.baseName, ctx.file});
        return {};
    }
    if (j.contains("prefab") && j["prefab"].is_string()) {
        // The caller decides whether templates are available by setting templateFor.
        if (!ctx.templateFor) return Fail(ctx, where, "templates cannot be referenced here");
        const std::string name = j["prefab"].get<std::string>();
        Result<GameObject*> tpl = ctx.templateFor(name);
        if (!tpl) return tpl.status().Within(ctx.file, where);
        Object* target = *tpl;
        if (compType) {
            target = (*tpl)->GetComponent(*compType);
            if (!target) return Fail(ctx, where, "prefab '" + name + "' has no " + compType->name);
        }
        *slot = RefBase(target);
        return {};
    }
    return WrongType(t, j, ctx, where);
}

// Writes the value at the enum's own width. Storing four bytes into a one-byte enum would
// overwrite the fields next to it.
template <class I>
void StoreEnum(void* value, int v) {
    *static_cast<I*>(value) = static_cast<I>(v);
}

// Parses into a DOM like nlohmann's own parser, but keeps the error text instead of throwing and
// refuses deep nesting (copying, dumping and reading nested values all recurse).
class DomReader {
public:
    // The wrapped builder writes straight into the caller's json, so that object must outlive the
    // reader.
    explicit DomReader(json& out) : dom_(out, /*allow_exceptions=*/false) {}
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;

    // The parser calls these handlers as it meets each token, and a false result stops it. Most
    // just forward to the builder; the ones that open or close a container also keep the depth
    // count.
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    // The depth is tested first, so a refused level never reaches the builder.
    bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
    bool key(json::string_t& k) { return dom_.key(k); }
    bool end_object() { return --depth_, dom_.end_object(); }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() { return --depth_, dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        message_ = ex.what();
        // Many parser messages already name their line and column. The byte offset is kept only
        // for the others, so ParseJson does not give the place twice.
        if (message_.find(" at line ") == std::string::npos) position_ = position;
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest says where and what.
        if (!message_.empty() && message_[0] == '[') {
            size_t close = message_.find("] ");
            if (close != std::string::npos) message_.erase(0, close + 2);
        }
        return false;
    }
    const std::string& message() const { return message_; }
    /// The byte offset the parser stopped at, when it says one.
    std::optional<size_t> position() const { return position_; }

private:
    // Containers nested exactly kMaxJsonDepth deep are still accepted. Refusal sets the message
    // here because the parser then stops without calling parse_error, and position_ stays empty.
    bool Deeper() {
        if (++depth_ <= kMaxJsonDepth) return true;
        message_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    Dom dom_;
    int depth_ = 0;
    std::optional<size_t> position_;
    std::string message_;
};

// "line L, column C" of a byte offset, for problems whose text does not say where they are.
std::string LineAndColumn(const std::string& text, size_t position) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < position && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Result<float> FloatOf(const json& j) {
    if (!j.is_number()) return Problem{"", "", "expected a number, got " + TypeText(j)};
    double d = j.get<double>();
    // Written as a negated "within range" so that NaN, which fails every comparison, is refused
    // too. A value such as 1e39 fits a double but not a float, and is reported instead of becoming
    // infinity.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max())))
        return Problem{"", "", TypeText(j) + " is out of range for a float"};
    return static_cast<float>(d);
}

// Accepts any JSON number that is a whole value within int. The library stores numbers as
// unsigned, signed or floating, and each form needs its own range check before the cast.
Result<int> IntOf(const json& j) {
    // Must come before the signed test, since is_number_integer is true for unsigned values as
    // well. Read as signed, 18446744073709551615 would turn into -1 and pass the range check.
    if (j.is_number_unsigned()) {
        if (j.get<json::number_unsigned_t>() > json::number_unsigned_t(std::numeric_limits<int>::max()))
            return Problem{"", "", TypeText(j) + " is out of range for an integer"};
        return static_cast<int>(j.get<json::number_unsigned_t>());
    }
    if (j.is_number_integer()) {
        json::number_integer_t i = j.get<json::number_integer_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return Problem{"", "", TypeText(j) + " is out of range for an integer"};
        return static_cast<int>(i);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 is accepted as 3 and 2.5 is refused. NaN differs from itself and so fails here;
        // infinity passes and is caught by the range check below.
        if (std::floor(d) != d) return Problem{"", "", "expected an integer, got " + TypeText(j)};
        // A double holds both int limits exactly, so the comparison is exact and the cast cannot
        // overflow.
        if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
            return Problem{"", "", TypeText(j) + " is out of range for an integer"};
        return static_cast<int>(d);
    }
    return Problem{"", "", "expected an integer, got " + TypeText(j)};
}

// On success out holds the document. On failure it is reset to null, so a caller never sees the
// half-built tree the reader left behind.
Status ParseJson(const std::string& text, const std::string& file, json& out) {
    out = json();
    DomReader reader(out);
    if (json::sax_parse(text, &reader)) return {};
    out = json();
    std::string place = reader.position() ? LineAndColumn(text, *reader.position()) : std::string();
    return Status::Fail(file, place, "not valid JSON: " + reader.message());
}

Status ReadJsonFile(const std::string& file, json& out) {
    // Binary mode keeps the text byte for byte, so offsets in errors match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::Fail(file, "", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return Status::Fail(file, "", "cannot be read");
    // An empty file gives empty text, which is reported as invalid JSON and not as an unreadable
    // file.
    return ParseJson(ss.str(), file, out);
}

// Reads folder/name.json from the content directory. The file argument must not be null; it
// receives the full path even when reading fails.
Status ReadContentJson(const std::string& folder, const std::string& kind, const std::string& name, json& out,
                       std::string* file) {
    *file = Content::PathOf(folder + "/" + name + ".json");
    // Opened once just to tell a missing item from a bad one, so the message can name the kind and
    // the name that were asked for.
    std::ifstream probe(*file);
    if (!probe) return Status::Fail("", "", "no " + kind + " \"" + name + "\" (" + *file + " not found)");
    return ReadJsonFile(*file, out);
}

// Builds a place such as "waves[3]" from "waves" and 3. It reuses the storage of out, so a long
// array does not allocate a new string for each element. The 24 characters cover a 64-bit index,
// which has at most 20 digits.
void ElementPlace(const std::string& place, size_t index, std::string& out) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    out.assign(place);
    out += '[';
    out.append(digits, end);
    out += ']';
}

// Sets the fields named in j on the object at self, and leaves fields that j does not mention as
// they are. Keys in skip are passed over, and an unknown key is an error. Reading stops at the
// first problem, with the earlier fields already changed.
Status ReadFields(const TypeInfo* type, void* self, const json& j, ReadContext& ctx, const std::string& where,
                  const std::vector<std::string>& skip) {
    if (!j.is_object()) return Fail(ctx, where, "expected an object of " + type->name + " fields, got " + TypeText(j));
    std::string at;  // the place of the field being read, its storage reused field after field
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool skipped = false;
        for (const std::string& s : skip) skipped = skipped || s == it.key();
        if (skipped) continue;
        const TypeInfo* owner = nullptr;
        // The field may come from a base type; owner receives the type that declares it.
        const FieldInfo* f = type->FindField(it.key(), &owner);
        if (where.empty() || it.key().empty()) {
            at = JoinPlace(where, it.key());
        } else {
            at.assign(where);
            // A key that starts with a bracket attaches directly, while others get a dot: "player"
            // and "speed" make "player.speed".
            if (it.key()[0] != '[') at += '.';
            at += it.key();
        }
        if (!f) return Fail(ctx, at, "unknown field '" + it.key() + "' of " + type->name);
        // The offset counts from the declaring type's part of the object, which need not start at
        // self, so the pointer is moved there first.
        void* base = type->Upcast(self, owner);
        HR_TRY(ReadValue(f->type, static_cast<char*>(base) + f->offset, it.value(), ctx, at));
    }
    return {};
}

// Stores one JSON value at the address value, which must hold the C++ type that t describes.
// Arrays and registered records recurse through ElementPlace and ReadFields, so an error deep
// inside names its full path.
Status ReadValue(const FieldType& t, void* value, const json& j, ReadContext& ctx, const std::string& where) {
    switch (t.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return WrongType(t, j, ctx, where);
            *static_cast<bool*>(value) = j.get<bool>();
            return {};
        case FieldKind::Int: {
            // A value that is no number gets the general message; IntOf then explains fractions
            // and range problems.
            if (!j.is_number()) return WrongType(t, j, ctx, where);
            Result<int> i = IntOf(j);
            if (!i) return i.status().Within(ctx.file, where);
            *static_cast<int*>(value) = *i;
            return {};
        }
        case FieldKind::Float: {
            if (!j.is_number()) return WrongType(t, j, ctx, where);
            Result<float> f = FloatOf(j);
            if (!f) return f.status().Within(ctx.file, where);
            *static_cast<float*>(value) = *f;
            return {};
        }
        case FieldKind::Double:
            if (!j.is_number()) return WrongType(t, j, ctx, where);
            *static_cast<double*>(value) = j.get<double>();
            return {};
        case FieldKind::String:
            if (!j.is_string()) return WrongType(t, j, ctx, where);
            *static_cast<std::string*>(value) = j.get<std::string>();
            return {};
        case FieldKind::Enum: {
            // This is null while the enum is not registered. Numbers are then taken unchecked, and
            // names are refused.
            const EnumInfo* e = *t.enumInfo;
            int v = 0;
            // A floating number such as 2.0 does not count as an integer here, although an Int
            // field accepts it.
            if (j.is_number_integer()) {
                Result<int> i = IntOf(j);
                if (!i) return i.status().Within(ctx.file, where);
                v = *i;
                // A number must be one of the enum's values where its names are known: code switching
                // over the enum, or indexing by it, never meets a value it does not list.
                if (e && !e->NameOf(v)) return Fail(ctx, where, std::to_string(v) + " is not a value of " + e->name);
            } else if (j.is_string()) {
                if (!e) return Fail(ctx, where, "enum names are not registered for this field; use a number");
                if (!e->ValueOf(j.get<std::string>(), &v))
                    return Fail(ctx, where, "'" + j.get<std::string>() + "' is not a value of " + e->name);
            } else {
                return WrongType(t, j, ctx, where);
            }
            // The size picks the integer width to store; anything but 1, 2 or 8 bytes is stored as
            // four.
            switch (t.size) {
                case 1: StoreEnum<int8_t>(value, v); break;
                case 2: StoreEnum<int16_t>(value, v); break;
                case 8: StoreEnum<int64_t>(value, v); break;
                default: StoreEnum<int32_t>(value, v); break;
            }
            return {};
        }
        // The vector cases pass the address of x and rely on the components lying next to each
        // other in memory.
        case FieldKind::Vector2: return ReadFloats(j, &static_cast<Vector2*>(value)->x, 2, t, ctx, where);
        case FieldKind::Vector3: return ReadFloats(j, &static_cast<Vector3*>(value)->x, 3, t, ctx, where);
        case FieldKind::Vector4: return ReadFloats(j, &static_cast<Vector4*>(value)->x, 4, t, ctx, where);
        case FieldKind::Quaternion: {
            float f[4] = {0, 0, 0, 1};
            // Three numbers are Euler degrees and four are a quaternion. Any other length falls to
            // the second branch, where ReadFloats refuses it.
            if (j.is_array() && j.size() == 3) {
                HR_TRY(ReadFloats(j, f, 3, t, ctx, where));
                *static_cast<Quaternion*>(value) = Euler(f[0], f[1], f[2]);
            } else {
                // The file order is x, y, z, w, but the constructor takes w first, hence f[3] in
                // front.
                HR_TRY(ReadFloats(j, f, 4, t, ctx, where));
                *static_cast<Quaternion*>(value) = Normalize(Quaternion(f[3], f[0], f[1], f[2]));
            }
            return {};
        }
        case FieldKind::Color: {
            float f[4] = {0, 0, 0, 1};
            // With three numbers f[3] keeps its 1, so the colour is opaque.
            if (j.is_array() && j.size() == 3) {
                HR_TRY(ReadFloats(j, f, 3, t, ctx, where));
            } else {
                HR_TRY(ReadFloats(j, f, 4, t, ctx, where));
            }
            *static_cast<Color*>(value) = Color(f[0], f[1], f[2], f[3]);
            return {};
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: return ReadRef(t, static_cast<RefBase*>(value), j, ctx, where);
        case FieldKind::Array: {
            if (!j.is_array()) return WrongType(t, j, ctx, where);
            // Resized once before any element is read, so the slots of references queued by
            // ReadRef are not moved by this loop. If an element fails, the array keeps its new
            // size.
            t.array->resize(value, j.size());
            const FieldType& el = t.array->element();
            std::string at;
            for (size_t i = 0; i < j.size(); ++i) {
                ElementPlace(where, i, at);
                HR_TRY(ReadValue(el, t.array->at(value, i), j[i], ctx, at));
            }
            return {};
        }
        case FieldKind::Class: {
            // A registered record is preferred over custom operations. Those return errors without
            // a place, which Within adds.
            if (const TypeInfo* rec = *t.type) return ReadFields(rec, value, j, ctx, where);
            if (const CustomOps* ops = *t.custom) return ops->read(value, &j, Content::Dir()).Within(ctx.file, where);
            return Fail(ctx, where, std::string("field type ") + t.cppName + " is not registered");
        }
    }
    return {};
}

// Gives the path of the object, with "prefab:" in front for a template and null when nothing
// resolves. A component reference prints its owner's path, so the component type is not shown.
// ReadRef does not take these plain strings; they are meant for reading in a dump.
json RefToJson(const RefBase& ref) {
    Object* o = ref.Resolve();
    if (!o) return nullptr;
    auto* go = dynamic_cast<GameObject*>(o);
    // What is not a GameObject is taken to be a Component, the only other target ReadRef stores.
    if (!go) go = static_cast<Component*>(o)->gameObject();
    if (go->isTemplate()) return "prefab:" + go->Path();
    return go->Path();
}

json WriteFields(const TypeInfo* type, const void* self) {
    json out = json::object();
    std::vector<const TypeInfo*> chain;
    // Inserting at the front puts the root base first. If a derived type repeats a field name, its
    // value is written last and replaces the base's.
    for (const TypeInfo* t = type; t; t = t->base) chain.insert(chain.begin(), t);
    for (const TypeInfo* t : chain) {
        const void* base = type->Upcast(const_cast<void*>(self), t);
        for (const FieldInfo& f : t->fields)
            if (f.dump) out[f.name] = WriteValue(f.type, static_cast<const char*>(base) + f.offset);
    }
    return out;
}

// The counterpart of ReadValue for dumps, but not an exact inverse: enums come out as numbers,
// rotations as Euler angles and references as paths.
json WriteValue(const FieldType& t, const void* value) {
    // NaN has no JSON number; -0 prints as 0 so dumps compare cleanly.
    auto number = [](double d) -> json { return std::isfinite(d) ? json(d + 0.0) : json(nullptr); };
    switch (t.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(value);
        case FieldKind::Int: return *static_cast<const int*>(value);
        // The float is widened to double, so 0.1f appears as 0.10000000149011612.
        case FieldKind::Float: return number(*static_cast<const float*>(value));
        case FieldKind::Double: return number(*static_cast<const double*>(value));
        case FieldKind::String: return *static_cast<const std::string*>(value);
        case FieldKind::Enum:
            // Reads with the same widths ReadValue stores, so no neighbouring bytes enter the
            // number.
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
            // The accessor takes a non-const pointer, but the elements are only read.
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
            // An unregistered type becomes null so that the rest of the dump still appears, where
            // ReadValue would report an error.
            return nullptr;
        }
    }
    return nullptr;
}

// Converts a JSON value to the kind of argument a method takes. The kind decides and the JSON must
// match it; for None the value is ignored.
Result<MethodArg> ArgFromJson(const json& j, MethodArg::Kind kind, ReadContext& ctx, const std::string& where) {
    switch (kind) {
        case MethodArg::Kind::None: return MethodArg::None();
        case MethodArg::Kind::Bool:
            if (!j.is_boolean()) return Fail(ctx, where, "expected a boolean argument, got " + TypeText(j));
            return MethodArg::Of(j.get<bool>());
        case MethodArg::Kind::Int: {
            // Stricter than an Int field: 3.0 is refused because the number must be written as an
            // integer.
            if (!j.is_number_integer()) return Fail(ctx, where, "expected an integer argument, got " + TypeText(j));
            Result<int> i = IntOf(j);
            if (!i) return i.status().Within(ctx.file, where);
            return MethodArg::Of(*i);
        }
        case MethodArg::Kind::Float: {
            if (!j.is_number()) return Fail(ctx, where, "expected a number argument, got " + TypeText(j));
            Result<float> f = FloatOf(j);
            if (!f) return f.status().Within(ctx.file, where);
            return MethodArg::Of(*f);
        }
        case MethodArg::Kind::String:
            if (!j.is_string()) return Fail(ctx, where, "expected a string argument, got " + TypeText(j));
            return MethodArg::Of(j.get<std::string>());
        case MethodArg::Kind::Object: {
            // ReadRef needs a slot and a field type, so a local pair stands for them. The result
            // is taken right after the call, so an object path needs ctx.resolveNow to be set. A
            // null argument leaves the slot reset.
            RefBase ref;
            FieldType t;
            t.kind = FieldKind::ObjectRef;
            HR_TRY(ReadRef(t, &ref, j, ctx, where));
            return MethodArg::Of(ref.Resolve());
        }
    }
    return MethodArg::None();
}

}  // namespace hr
