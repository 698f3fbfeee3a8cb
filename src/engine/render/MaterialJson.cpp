// Material and mesh descriptions in JSON (content files, inline scene values, dumps).
#include "render/MaterialJson.h"

namespace hr {
namespace {

bool ReadNumbers(const json& j, float* out, size_t minCount, size_t maxCount, size_t* count) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    *count = j.size();
    return true;
}

std::string ReadColor(const json& j, Color* c) {
    float v[4] = {0, 0, 0, 1};
    size_t n = 0;
    if (!ReadNumbers(j, v, 3, 4, &n)) return "expected a colour [r, g, b, a]";
    *c = Color(v[0], v[1], v[2], v[3]);
    return "";
}

json ColorJson(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// Reads {"prop": value, ...} calling `set` for each entry; errors name the key.
template <class F>
std::string ReadTable(const json& j, const char* key, F&& set) {
    if (!j.contains(key)) return "";
    const json& t = j[key];
    if (!t.is_object()) return std::string(key) + ": expected an object of property values";
    for (auto it = t.begin(); it != t.end(); ++it) {
        std::string err = set(it.key(), it.value());
        if (!err.empty()) return std::string(key) + "." + it.key() + ": " + err;
    }
    return "";
}

}  // namespace

std::string ReadMaterialJson(Material& m, const json& j) {
    if (!j.is_object()) return "expected a material description object";
    static const char* known[] = {"name", "shader", "color", "colors", "floats", "ints", "vectors",
                                  "textures", "keywords", "renderQueue", "base"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            return "unknown material key \"" + it.key() + "\"";
    if (j.contains("name")) {
        if (!j["name"].is_string()) return "name: expected a text";
        m.name = j["name"].get<std::string>();
    }
    if (j.contains("shader")) {
        if (!j["shader"].is_string()) return "shader: expected a shader name";
        m.SetShader(j["shader"].get<std::string>());
    }
    if (j.contains("color")) {
        Color c;
        if (std::string e = ReadColor(j["color"], &c); !e.empty()) return "color: " + e;
        m.SetColor(c);
    }
    std::string err = ReadTable(j, "colors", [&](const std::string& k, const json& v) {
        Color c;
        std::string e = ReadColor(v, &c);
        if (e.empty()) m.SetColor(k, c);
        return e;
    });
    if (err.empty())
        err = ReadTable(j, "floats", [&](const std::string& k, const json& v) -> std::string {
            if (!v.is_number()) return "expected a number";
            m.SetFloat(k, v.get<float>());
            return "";
        });
    if (err.empty())
        err = ReadTable(j, "ints", [&](const std::string& k, const json& v) -> std::string {
            if (!v.is_number_integer()) return "expected a whole number";
            m.SetInt(k, v.get<int>());
            return "";
        });
    if (err.empty())
        err = ReadTable(j, "vectors", [&](const std::string& k, const json& v) -> std::string {
            float f[4] = {0, 0, 0, 0};
            size_t n = 0;
            if (!ReadNumbers(v, f, 2, 4, &n)) return "expected [x, y, z, w]";
            m.SetVector(k, Vector4(f[0], f[1], f[2], f[3]));
            return "";
        });
    if (err.empty())
        err = ReadTable(j, "textures", [&](const std::string& k, const json& v) -> std::string {
            if (!v.is_string() && !v.is_null()) return "expected a texture name";
            m.SetTexture(k, TextureRef(v.is_null() ? std::string() : v.get<std::string>()));
            return "";
        });
    if (!err.empty()) return err;
    if (j.contains("keywords")) {
        const json& k = j["keywords"];
        if (!k.is_array()) return "keywords: expected an array of keyword names";
        for (size_t i = 0; i < k.size(); ++i) {
            if (!k[i].is_string()) return "keywords[" + std::to_string(i) + "]: expected a keyword name";
            m.EnableKeyword(k[i].get<std::string>());
        }
    }
    if (j.contains("renderQueue")) {
        if (!j["renderQueue"].is_number_integer()) return "renderQueue: expected a whole number";
        m.SetRenderQueue(j["renderQueue"].get<int>());
    }
    return "";
}

json WriteMaterialJson(const Material& m) {
    json j = json::object();
    j["name"] = m.name;
    j["shader"] = m.shader();
    json colors = json::object(), floats = json::object(), ints = json::object(), vectors = json::object(),
         textures = json::object();
    for (const Material::Property& p : m.properties()) {
        switch (p.kind) {
            case Material::PropertyKind::Color: colors[p.name] = ColorJson(p.color); break;
            case Material::PropertyKind::Float: floats[p.name] = p.number; break;
            case Material::PropertyKind::Int: ints[p.name] = static_cast<int>(p.number); break;
            case Material::PropertyKind::Vector:
                vectors[p.name] = json::array({p.vector.x, p.vector.y, p.vector.z, p.vector.w});
                break;
            case Material::PropertyKind::Texture: textures[p.name] = p.texture.name; break;
        }
    }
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

std::shared_ptr<Mesh> ReadExplicitMesh(const json& j, std::string* error) {
    auto fail = [&](const std::string& e) -> std::shared_ptr<Mesh> {
        *error = e;
        return nullptr;
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->name = j.value("name", std::string("Mesh"));
    const json& vs = j["vertices"];
    if (!vs.is_array()) return fail("vertices: expected an array of [x, y, z]");
    for (size_t i = 0; i < vs.size(); ++i) {
        float f[3];
        size_t n = 0;
        if (!ReadNumbers(vs[i], f, 3, 3, &n)) return fail("vertices[" + std::to_string(i) + "]: expected [x, y, z]");
        mesh->vertices.emplace_back(f[0], f[1], f[2]);
    }
    if (!j.contains("triangles") || !j["triangles"].is_array() || j["triangles"].size() % 3 != 0)
        return fail("triangles: expected an array of vertex indices, three per triangle");
    for (size_t i = 0; i < j["triangles"].size(); ++i) {
        const json& t = j["triangles"][i];
        if (!t.is_number_unsigned() || t.get<size_t>() >= mesh->vertices.size())
            return fail("triangles[" + std::to_string(i) + "]: expected a vertex index below " +
                        std::to_string(mesh->vertices.size()));
        mesh->triangles.push_back(t.get<uint32_t>());
    }
    if (j.contains("uv")) {
        const json& uv = j["uv"];
        if (!uv.is_array() || uv.size() != mesh->vertices.size()) return fail("uv: expected one [u, v] per vertex");
        for (size_t i = 0; i < uv.size(); ++i) {
            float f[2];
            size_t n = 0;
            if (!ReadNumbers(uv[i], f, 2, 2, &n)) return fail("uv[" + std::to_string(i) + "]: expected [u, v]");
            mesh->uv.emplace_back(f[0], f[1]);
        }
    }
    if (j.contains("normals")) {
        const json& ns = j["normals"];
        if (!ns.is_array() || ns.size() != mesh->vertices.size()) return fail("normals: expected one [x, y, z] per vertex");
        for (size_t i = 0; i < ns.size(); ++i) {
            float f[3];
            size_t n = 0;
            if (!ReadNumbers(ns[i], f, 3, 3, &n)) return fail("normals[" + std::to_string(i) + "]: expected [x, y, z]");
            mesh->normals.emplace_back(f[0], f[1], f[2]);
        }
    } else {
        mesh->RecalculateNormals();
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> ReadMeshJson(const json& j, std::string* error) {
    if (j.is_string()) return Mesh::Generate(j.get<std::string>(), {}, error);
    if (!j.is_object()) {
        *error = "expected a mesh name or a mesh description object";
        return nullptr;
    }
    if (j.contains("vertices")) return ReadExplicitMesh(j, error);
    std::string gen;
    if (j.contains("primitive") && j["primitive"].is_string()) gen = j["primitive"].get<std::string>();
    else if (j.contains("generator") && j["generator"].is_string()) gen = j["generator"].get<std::string>();
    else {
        *error = "expected \"primitive\", \"generator\" or \"vertices\" in the mesh description";
        return nullptr;
    }
    MeshParams params;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "primitive" || it.key() == "generator") continue;
        if (!it.value().is_number()) {
            *error = it.key() + ": expected a number";
            return nullptr;
        }
        params[it.key()] = it.value().get<float>();
    }
    return Mesh::Generate(gen, params, error);
}

json WriteMeshJson(const Mesh& m) {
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
    if (m.normals.size() == m.vertices.size()) j["normals"] = ns;
    if (m.uv.size() == m.vertices.size()) j["uv"] = uv;
    return j;
}

}  // namespace hr
