// Material and mesh descriptions in JSON (content files, inline scene values, dumps).
#include "render/MaterialJson.h"

#include <algorithm>
#include <type_traits>

namespace hr {
namespace {

// 2 to 4 numbers (3 or 4 for colours) into `out`; false when `j` is not such an array.
Status ReadNumbers(const json& j, float* out, size_t minCount, size_t maxCount, const char* expected) {
    // The size is checked before anything is written, so `out` needs room for `maxCount` floats
    // and no more. Entries past the given count are not touched, which lets callers preset
    // defaults for the components a file leaves out.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return Status::At("", expected);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Status::At("", expected);
        // A JSON number can still fail to convert to float; that problem gets the element's index
        // as its place, while a wrong shape is reported for the array as a whole.
        Result<float> f = FloatOf(j[i]);
        if (!f) return f.status().Within("", "[" + std::to_string(i) + "]");
        out[i] = *f;
    }
    return {};
}

Status ReadColor(const json& j, Color* c) {
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red (1, 0, 0, 1).
    float v[4] = {0, 0, 0, 1};
    HR_TRY(ReadNumbers(j, v, 3, 4, "expected a colour [r, g, b, a]"));
    *c = Color(v[0], v[1], v[2], v[3]);
    return {};
}

json ColorJson(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// Reads {"prop": value, ...} calling `set` for each entry; problems name the key.
template <class F>
Status ReadTable(const json& j, const char* key, F&& set) {
    // An absent table is fine, but one that is present must be an object: "floats": null is
    // refused. The test also has to come first because indexing a const json with a missing key is
    // undefined.
    if (!j.contains(key)) return {};
    const json& t = j[key];
    if (!t.is_object()) return Status::At(key, "expected an object of property values");
    // `set` reports places relative to the value it was given; the table name and property name
    // are put in front here.
    for (auto it = t.begin(); it != t.end(); ++it)
        HR_TRY(set(it.key(), it.value()).Within("", JoinPlace(key, it.key())));
    return {};
}

}  // namespace

Status ReadMaterialJson(Material& m, const json& j) {
    if (!j.is_object()) return Status::At("", "expected a material description object");
    // Every key is checked before `m` is touched, so a misspelt key leaves the material as it was.
    // Later problems do not undo earlier steps: `m` then keeps what was read up to that point. A
    // new key must be added to this list as well as read below.
    static const char* known[] = {"name", "shader", "color", "colors", "floats", "ints", "vectors",
                                  "textures", "keywords", "renderQueue", "base"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            return Status::At(it.key(), "unknown material key \"" + it.key() + "\"");
    if (j.contains("name")) {
        if (!j["name"].is_string()) return Status::At("name", "expected a text");
        m.name = j["name"].get<std::string>();
    }
    if (j.contains("shader")) {
        if (!j["shader"].is_string()) return Status::At("shader", "expected a shader name");
        m.SetShader(j["shader"].get<std::string>());
    }
    // The short form for "_Color". It is read before the "colors" table, so a "_Color" entry there
    // replaces it.
    if (j.contains("color")) {
        Color c;
        HR_TRY(ReadColor(j["color"], &c).Within("", "color"));
        m.SetColor(c);
    }
    HR_TRY(ReadTable(j, "colors", [&](const std::string& k, const json& v) {
        Color c;
        HR_TRY(ReadColor(v, &c));
        m.SetColor(k, c);
        return Status();
    }));
    HR_TRY(ReadTable(j, "floats", [&](const std::string& k, const json& v) -> Status {
        Result<float> f = FloatOf(v);
        if (!f) return f.status();
        m.SetFloat(k, *f);
        return {};
    }));
    HR_TRY(ReadTable(j, "ints", [&](const std::string& k, const json& v) -> Status {
        // Tests the JSON type and not the value: 1 is accepted, while 1.0 is parsed as a
        // floating-point number and refused.
        if (!v.is_number_integer()) return Status::At("", "expected a whole number");
        Result<int> i = IntOf(v);
        if (!i) return i.status();
        m.SetInt(k, *i);
        return {};
    }));
    HR_TRY(ReadTable(j, "vectors", [&](const std::string& k, const json& v) -> Status {
        // Two numbers are enough and the rest stay 0: [2, 3] becomes (2, 3, 0, 0).
        float f[4] = {0, 0, 0, 0};
        HR_TRY(ReadNumbers(v, f, 2, 4, "expected [x, y, z, w]"));
        m.SetVector(k, Vector4(f[0], f[1], f[2], f[3]));
        return {};
    }));
    HR_TRY(ReadTable(j, "textures", [&](const std::string& k, const json& v) -> Status {
        // null stands for no texture and is stored as a reference with an empty name, so the
        // property still gets set.
        if (!v.is_string() && !v.is_null()) return Status::At("", "expected a texture name");
        m.SetTexture(k, TextureRef(v.is_null() ? std::string() : v.get<std::string>()));
        return {};
    }));
    if (j.contains("keywords")) {
        const json& k = j["keywords"];
        if (!k.is_array()) return Status::At("keywords", "expected an array of keyword names");
        // Keywords are only switched on. Those `m` already has stay enabled even when the list
        // does not name them.
        for (size_t i = 0; i < k.size(); ++i) {
            if (!k[i].is_string())
                return Status::At("keywords[" + std::to_string(i) + "]", "expected a keyword name");
            m.EnableKeyword(k[i].get<std::string>());
        }
    }
    if (j.contains("renderQueue")) {
        // Negative numbers pass, since -1 means the shader's own queue.
        if (!j["renderQueue"].is_number_integer()) return Status::At("renderQueue", "expected a whole number");
        Result<int> q = IntOf(j["renderQueue"]);
        if (!q) return q.status().Within("", "renderQueue");
        m.SetRenderQueue(*q);
    }
    return {};
}

json WriteMaterialJson(const Material& m) {
    // Writes the long form that ReadMaterialJson accepts: "_Color" goes into "colors" like any
    // other colour, and the short "color" key is not used.
    json j = json::object();
    j["name"] = m.name;
    j["shader"] = m.shader();
    json colors = json::object(), floats = json::object(), ints = json::object(), vectors = json::object(),
         textures = json::object();
    for (const Material::Property& p : m.properties()) {
        switch (p.kind) {
            case Material::PropertyKind::Color: colors[p.name] = ColorJson(p.color); break;
            case Material::PropertyKind::Float: floats[p.name] = p.number; break;
            // The number is held as a float; the cast makes it a JSON integer again, which the
            // "ints" table insists on when read back.
            case Material::PropertyKind::Int: ints[p.name] = static_cast<int>(p.number); break;
            case Material::PropertyKind::Vector:
                vectors[p.name] = json::array({p.vector.x, p.vector.y, p.vector.z, p.vector.w});
                break;
            case Material::PropertyKind::Texture: textures[p.name] = p.texture.name; break;
        }
    }
    // Empty tables are left out, whereas the keywords and the render queue are written even when
    // they are empty or -1.
    if (!colors.empty()) j["colors"] = colors;
    if (!floats.empty()) j["floats"] = floats;
    if (!ints.empty()) j["ints"] = ints;
    if (!vectors.empty()) j["vectors"] = vectors;
    if (!textures.empty()) j["textures"] = textures;
    j["keywords"] = m.shaderKeywords();
    j["renderQueue"] = m.renderQueue();
    return j;
}

// ---- meshes ---------------------------------------------------------------------------------

namespace {

// [[x, y(, z)], ...] into `out`, `n` numbers each.
template <class V>
Status ReadPoints(const json& list, const char* key, int n, std::vector<V>& out) {
    const char* expected = n == 3 ? "expected [x, y, z]" : "expected [u, v]";
    for (size_t i = 0; i < list.size(); ++i) {
        // Room for three numbers, so `n` must not exceed 3.
        float f[3] = {0, 0, 0};
        HR_TRY(ReadNumbers(list[i], f, n, n, expected).Within("", std::string(key) + "[" + std::to_string(i) + "]"));
        // The choice is made at compile time because Vector2 has no constructor from three
        // numbers.
        if constexpr (std::is_same_v<V, Vector3>) out.emplace_back(f[0], f[1], f[2]);
        else out.emplace_back(f[0], f[1]);
    }
    return {};
}

Result<std::shared_ptr<Mesh>> ReadExplicitMesh(const json& j) {
    auto mesh = std::make_shared<Mesh>();
    // A name that is missing or not a text is no error here; the mesh is then called "Mesh".
    mesh->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Mesh";
    // ReadMeshJson has already made sure that "vertices" exists. The vertices are read first
    // because the index, uv and normal checks below all depend on their count.
    const json& vs = j["vertices"];
    if (!vs.is_array()) return Status::At("vertices", "expected an array of [x, y, z]");
    HR_TRY(ReadPoints(vs, "vertices", 3, mesh->vertices));
    if (!j.contains("triangles") || !j["triangles"].is_array() || j["triangles"].size() % 3 != 0)
        return Status::At("triangles", "expected an array of vertex indices, three per triangle");
    for (size_t i = 0; i < j["triangles"].size(); ++i) {
        const json& t = j["triangles"][i];
        // The unsigned test turns away negative and fractional numbers before the value is
        // fetched. The comparison uses the full JSON width, ahead of the cast to 32 bits, so
        // 4294967296 is refused instead of wrapping to 0. With 4 vertices, 3 is the highest index
        // accepted.
        if (!t.is_number_unsigned() || t.get<json::number_unsigned_t>() >= mesh->vertices.size())
            return Status::At("triangles[" + std::to_string(i) + "]",
                              "expected a vertex index below " + std::to_string(mesh->vertices.size()));
        mesh->triangles.push_back(static_cast<uint32_t>(t.get<json::number_unsigned_t>()));
    }
    if (j.contains("uv")) {
        const json& uv = j["uv"];
        if (!uv.is_array() || uv.size() != mesh->vertices.size())
            return Status::At("uv", "expected one [u, v] per vertex");
        HR_TRY(ReadPoints(uv, "uv", 2, mesh->uv));
    }
    if (j.contains("normals")) {
        const json& ns = j["normals"];
        if (!ns.is_array() || ns.size() != mesh->vertices.size())
            return Status::At("normals", "expected one [x, y, z] per vertex");
        HR_TRY(ReadPoints(ns, "normals", 3, mesh->normals));
    } else {
        // Needs the triangles as well as the vertices, so it has to stay after both are filled.
        mesh->RecalculateNormals();
    }
    // The arrays were filled directly, so the bounds are still out of date until this call.
    mesh->MarkChanged();
    return mesh;
}

}  // namespace

Result<std::shared_ptr<Mesh>> ReadMeshJson(const json& j) {
    // A bare name means that generator with its default parameters.
    if (j.is_string()) return Mesh::Generate(j.get<std::string>(), {});
    if (!j.is_object()) return Status::At("", "expected a mesh name or a mesh description object");
    // "vertices" wins over "primitive" and "generator" when a description has several of them.
    if (j.contains("vertices")) return ReadExplicitMesh(j);
    std::string gen;
    if (j.contains("primitive") && j["primitive"].is_string()) gen = j["primitive"].get<std::string>();
    else if (j.contains("generator") && j["generator"].is_string()) gen = j["generator"].get<std::string>();
    else return Status::At("", "expected \"primitive\", \"generator\" or \"vertices\" in the mesh description");
    MeshParams params;
    // Every other key counts as a generator parameter, so {"generator": "Cube", "x": 2} passes x =
    // 2. Text values such as a "name" are refused here, and parameter names the generator does not
    // know are refused by Mesh::Generate.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "primitive" || it.key() == "generator") continue;
        if (!it.value().is_number()) return Status::At(it.key(), "expected a number");
        Result<float> f = FloatOf(it.value());
        if (!f) return f.status().Within("", it.key());
        params[it.key()] = *f;
    }
    return Mesh::Generate(gen, params);
}

json WriteMeshJson(const Mesh& m) {
    // A generated mesh is written as its recipe, not its vertices. The parameters sit beside
    // "generator" in the same object, which is the layout ReadMeshJson takes apart.
    if (!m.generator().empty()) {
        json j = {{"generator", m.generator()}};
        for (const auto& [k, v] : m.parameters()) j[k] = v;
        return j;
    }
    json j = {{"name", m.name}};
    json vs = json::array(), ts = json(m.triangles), ns = json::array(), uv = json::array();
    for (const Vector3& v : m.vertices) vs.push_back({v.x, v.y, v.z});
    for (const Vector3& v : m.normals) ns.push_back({v.x, v.y, v.z});
    for (const Vector2& v : m.uv) uv.push_back({v.x, v.y});
    j["vertices"] = vs;
    j["triangles"] = ts;
    // ReadExplicitMesh demands exactly one normal and one uv per vertex, so arrays of another
    // length are left out. Without "normals", reading back computes them from the triangles.
    if (m.normals.size() == m.vertices.size()) j["normals"] = ns;
    if (m.uv.size() == m.vertices.size()) j["uv"] = uv;
    return j;
}

}  // namespace hr
