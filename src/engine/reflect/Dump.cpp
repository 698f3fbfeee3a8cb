// Object and static dumps for the scene runner and tests.
#include "core/GameObject.h"
#include "reflect/Json.h"

namespace hr {

json DumpObject(const GameObject* go) {
    json o;
    o["path"] = go->Path();
    o["name"] = go->name;
    o["tag"] = go->tag;
    o["layer"] = go->layer;
    o["active"] = go->activeSelf();
    const Transform* t = go->transform();
    Vector3 p = t->position(), r = t->eulerAngles(), s = t->localScale();
    // Adding 0.0f turns -0 into 0, so equal placements print the same text.
    auto vec = [](const Vector3& v) { return json::array({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}); };
    o["position"] = vec(p);
    o["rotation"] = vec(r);
    o["scale"] = vec(s);
    json comps = json::array();
    for (const Component* c : go->components()) {
        const TypeInfo* type = c->GetType();
        // The plain transform is already the object's placement; other transform kinds carry fields.
        if (c == t && (!type || type->name == "Transform")) continue;
        json cj;
        // A component without type information is still listed, under the compiler's name for its
        // dynamic class and with empty fields.
        cj["type"] = type ? type->name : std::string(typeid(*c).name());
        cj["enabled"] = c->IsEnabledSelf();
        // Field offsets count from the registered type's own object, so fromComponent converts the
        // Component pointer first. The const_cast only serves that call's signature; the fields
        // are just read.
        cj["fields"] = type ? WriteFields(type, type->fromComponent(const_cast<Component*>(c))) : json::object();
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    return o;
}

json DumpStatics() {
    json out = json::object();
    for (const TypeInfo* t : Registry::TypesWithStatics()) {
        json fields = json::object();
        // A static field has a fixed address in staticPtr, so no object or offset is needed.
        for (const FieldInfo& f : t->statics) fields[f.name] = WriteValue(f.type, f.staticPtr);
        out[t->name] = std::move(fields);
    }
    return out;
}

}  // namespace hr
