// Mesh bounds and normals, the built-in generators and the cache of generated meshes.
#include "render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace hr {
namespace {

constexpr float kPi = 3.14159265358979f;

// `defaults` is also the full list of parameters a generator accepts: Generate refuses a name that
// is not in it.
struct GeneratorEntry {
    Mesh::GeneratorFn fn;
    MeshParams defaults;
};

std::map<std::string, GeneratorEntry>& generators();

// Generated meshes by their full description, so equal descriptions share one mesh.
std::map<std::string, std::shared_ptr<Mesh>>& cache() {
    // A static inside the function is built on first use, so it is ready even for calls made while
    // other globals are being initialised.
    static std::map<std::string, std::shared_ptr<Mesh>> c;
    return c;
}

// Expects the parameters with defaults already filled in. That way a plain "Cube" and a "Cube"
// with x = 1 get the same key and share one mesh.
std::string CacheKey(const std::string& gen, const MeshParams& params) {
    std::string key = gen;
    for (const auto& [k, v] : params) key += ";" + k + "=" + std::to_string(v);
    return key;
}

int Segments(const MeshParams& p, const char* key, int lo) {
    return std::max(lo, static_cast<int>(std::lround(p.at(key))));
}

// ---- building blocks ------------------------------------------------------------------------

uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    // The three arrays grow together, so the returned index is valid in each of them. AddTriangle
    // relies on this when it looks up normals.
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Adds a triangle turned so that it faces along its vertices' normals (front faces clockwise
// from outside in our left-handed world: Cross(b - a, c - a) along the outward normal).
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    // The summed normals only serve to pick a side, so their length does not matter. Callers may
    // pass corners in either direction, but the vertices must already carry their final normals.
    Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// Split along the a-c diagonal. Each half is oriented on its own by AddTriangle.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a-b-c-d around the edge
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// A flat face: corners `o`, `o+u`, `o+u+v`, `o+v` with normal `n`.
void AddFace(Mesh& m, const Vector3& o, const Vector3& u, const Vector3& v, const Vector3& n) {
    // Each face gets four vertices of its own. Sharing corners with neighbouring faces would force
    // one normal on them and lose the hard edges.
    uint32_t a = AddVertex(m, o, n, {0, 0});
    uint32_t b = AddVertex(m, o + u, n, {1, 0});
    uint32_t c = AddVertex(m, o + u + v, n, {1, 1});
    uint32_t d = AddVertex(m, o + v, n, {0, 1});
    AddQuad(m, a, b, c, d);
}

// A ring-and-segment surface of revolution about Y: `profile(t)` gives (radius, y, normal radial
// part, normal y part) for t in 0..1 from bottom to top.
template <class Profile>
void AddRevolution(Mesh& m, int segments, int rows, Profile profile, float v0 = 0, float v1 = 1) {
    // Earlier parts may already be in the mesh, so indices count from here. The capsule appends
    // three surfaces this way.
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r) {
        float t = float(r) / rows;
        glm::vec4 p = profile(t);
        // One vertex more than there are segments: the last lies where the first does but has u =
        // 1 instead of 0, so the texture does not run backwards across the closing segment.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Vector3 dir{std::sin(a), 0, std::cos(a)};
            // The profile's normal need not have unit length; the cone passes (1, slope).
            Vector3 n = Normalized(dir * p.z + Vector3(0, p.w, 0));
            AddVertex(m, dir * p.x + Vector3(0, p.y, 0), n, {float(s) / segments, v0 + (v1 - v0) * t});
        }
    }
    const uint32_t stride = segments + 1;
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b lie on the lower row, d and c above them. With 24 segments the stride is 25,
            // so for first = 0, r = 1, s = 2 the corners are a = 27, b = 28, c = 53, d = 52.
            uint32_t a = first + r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
            // Rings that shrink to a point (poles) make degenerate triangles; skip those.
            if (m.vertices[a] != m.vertices[b]) AddTriangle(m, a, b, c);
            if (m.vertices[c] != m.vertices[d]) AddTriangle(m, a, c, d);
        }
}

// A flat disc at height y facing `ny` (+1 up, -1 down).
void AddDisc(Mesh& m, float radius, float y, float ny, int segments) {
    Vector3 n{0, ny, 0};
    // The disc has its own centre and rim vertices, because its normals point along Y while those
    // of the adjoining side do not. The rim uses the same angles as AddRevolution, so with equal
    // segment counts the edges meet.
    uint32_t center = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        AddVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n,
                  {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) AddTriangle(m, center, first + s, first + s + 1);
}

// ---- the generators -------------------------------------------------------------------------

void GenCube(Mesh& m, const MeshParams& p) {
    Vector3 h{p.at("x") * 0.5f, p.at("y") * 0.5f, p.at("z") * 0.5f};
    // Full edge vectors. Each face below starts at one corner and spans two of them, and its
    // explicit normal decides which way the triangles turn.
    Vector3 X{2 * h.x, 0, 0}, Y{0, 2 * h.y, 0}, Z{0, 0, 2 * h.z};
    AddFace(m, {-h.x, -h.y, -h.z}, X, Y, {0, 0, -1});  // front (-Z)
    AddFace(m, {h.x, -h.y, h.z}, -X, Y, {0, 0, 1});    // back (+Z)
    AddFace(m, {-h.x, -h.y, h.z}, Z * -1.0f, Y, {-1, 0, 0});
    AddFace(m, {h.x, -h.y, -h.z}, Z, Y, {1, 0, 0});
    AddFace(m, {-h.x, h.y, -h.z}, X, Z, {0, 1, 0});
    AddFace(m, {-h.x, -h.y, h.z}, X, Z * -1.0f, {0, -1, 0});
}

void GenSphere(Mesh& m, const MeshParams& p) {
    float r = p.at("radius");
    AddRevolution(m, Segments(p, "segments", 3), Segments(p, "rings", 2), [r](float t) {
        // Latitude, not height, is spaced evenly: t = 0.25 is -45 degrees. The same sine and
        // cosine serve as the normal, since on a sphere it points along the radius.
        float phi = kPi * (t - 0.5f);  // -90 .. 90 degrees of latitude
        return glm::vec4(r * std::cos(phi), r * std::sin(phi), std::cos(phi), std::sin(phi));
    });
}

void GenCylinder(Mesh& m, const MeshParams& p) {
    float r = p.at("radius"), h = p.at("height");
    int seg = Segments(p, "segments", 3);
    AddRevolution(m, seg, 1, [r, h](float t) { return glm::vec4(r, h * (t - 0.5f), 1, 0); });
    // The discs must use the side's segment count, or their rims would not line up with it. With
    // 24 segments this makes 50 side vertices and 26 per disc.
    AddDisc(m, r, h * 0.5f, 1, seg);
    AddDisc(m, r, -h * 0.5f, -1, seg);
}

void GenCapsule(Mesh& m, const MeshParams& p) {
    float r = p.at("radius");
    // The height includes both caps, so it cannot be less than the diameter. Radius 0.5 and height
    // 2 leave half = 0.5, with the caps reaching from there to -1 and 1; at height 1 the straight
    // part has no length.
    float h = std::max(p.at("height"), 2 * r);
    float half = h * 0.5f - r;  // half the straight part
    // "rings" counts the rows of one cap, not of the whole capsule.
    int seg = Segments(p, "segments", 3), rings = Segments(p, "rings", 1);
    auto cap = [&](float sign) {
        AddRevolution(m, seg, rings, [=](float t) {
            // bottom cap: latitude -90..0; top cap: 0..90
            float phi = sign < 0 ? kPi * 0.5f * (t - 1) : kPi * 0.5f * t;
            return glm::vec4(r * std::cos(phi), sign * half + r * std::sin(phi), std::cos(phi), std::sin(phi));
        });
    };
    cap(-1);
    AddRevolution(m, seg, 1, [=](float t) { return glm::vec4(r, -half + 2 * half * t, 1, 0); });
    cap(1);
}

void GenCone(Mesh& m, const MeshParams& p) {
    float r = p.at("radius"), h = p.at("height");
    int seg = Segments(p, "segments", 3);
    // The side falls by h while it widens by r, so its normal is (1, r / h) in radius and height:
    // radius 0.5 and height 1 give (1, 0.5). The lower bound on h avoids dividing by zero for a
    // flat cone.
    float slope = r / std::max(h, 1e-6f);
    // The radius is exactly 0 at t = 1, so the whole top row is one point and AddRevolution drops
    // the second triangle of each segment. The row still has a vertex per segment, as the normals
    // differ around the tip.
    AddRevolution(m, seg, 1, [=](float t) { return glm::vec4(r * (1 - t), h * (t - 0.5f), 1, slope); });
    AddDisc(m, r, -h * 0.5f, -1, seg);
}

void GenPlane(Mesh& m, const MeshParams& p) {
    float w = p.at("width"), d = p.at("depth");
    // Cells per side, used for both directions: 10 gives 11 x 11 = 121 vertices and 200 triangles.
    int n = Segments(p, "subdivisions", 1);
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = float(x) / n, v = float(z) / n;
            AddVertex(m, {w * (u - 0.5f), 0, d * (v - 0.5f)}, {0, 1, 0}, {u, v});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Rows are n + 1 vertices apart. For n = 10, z = 1, x = 2 the cell's corners are 13,
            // 14, 25 and 24.
            uint32_t a = first + z * (n + 1) + x;
            AddQuad(m, a, a + 1, a + n + 2, a + n + 1);
        }
}

void GenQuad(Mesh& m, const MeshParams& p) {
    float w = p.at("width"), h = p.at("height");
    AddFace(m, {-w * 0.5f, -h * 0.5f, 0}, {w, 0, 0}, {0, h, 0}, {0, 0, -1});
}

// A slab with rounded corners in XY (front face towards -Z), `depth` thick along Z.
void GenRoundedPanel(Mesh& m, const MeshParams& p) {
    float w = p.at("width"), h = p.at("height"), d = p.at("depth");
    // Two corner arcs have to fit along the shorter side. A panel 1 wide and 0.1 high with radius
    // 0.1 gets 0.05, which makes its ends half circles.
    float r = std::clamp(p.at("radius"), 0.0f, std::min(w, h) * 0.5f);
    int seg = Segments(p, "segments", 1);
    // The outline, counter-clockwise seen from -Z... order does not matter: AddTriangle orients.
    std::vector<Vector2> outline;
    // The order must follow the angles below: corner c covers the quarter turn starting at c times
    // 90 degrees, so the first is the one at +x, +y.
    const Vector2 centers[4] = {{w / 2 - r, h / 2 - r}, {-w / 2 + r, h / 2 - r}, {-w / 2 + r, -h / 2 + r}, {w / 2 - r, -h / 2 + r}};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= seg; ++s) {
            float a = kPi * 0.5f * (c + float(s) / seg);
            outline.push_back(centers[c] + r * Vector2(std::cos(a), std::sin(a)));
        }
    auto face = [&](float z, float nz) {
        Vector3 n{0, 0, nz};
        // A fan around the centre works because the outline is convex and surrounds the origin.
        // The modulo below closes it from the last point to the first.
        uint32_t center = AddVertex(m, {0, 0, z}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (const Vector2& q : outline) AddVertex(m, {q.x, q.y, z}, n, {q.x / w + 0.5f, q.y / h + 0.5f});
        for (size_t i = 0; i < outline.size(); ++i)
            AddTriangle(m, center, first + uint32_t(i), first + uint32_t((i + 1) % outline.size()));
    };
    face(-d * 0.5f, -1);
    face(d * 0.5f, 1);
    // Sides: one quad per outline edge with the edge's outward normal.
    for (size_t i = 0; i < outline.size(); ++i) {
        Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // Neighbouring points coincide when the radius is 0, for instance. Such an edge has no
        // direction to derive a normal from.
        if (a == b) continue;
        Vector2 e = b - a;
        Vector3 n = Normalized(Vector3(e.y, -e.x, 0));
        // a + b is twice the edge's midpoint, and since the panel is centred on the origin it
        // points outward. The normal is flipped when it disagrees.
        if (glm::dot(n, Vector3(a.x + b.x, a.y + b.y, 0)) < 0) n = -n;
        uint32_t v0 = AddVertex(m, {a.x, a.y, -d * 0.5f}, n, {0, 0});
        uint32_t v1 = AddVertex(m, {b.x, b.y, -d * 0.5f}, n, {1, 0});
        uint32_t v2 = AddVertex(m, {b.x, b.y, d * 0.5f}, n, {1, 1});
        uint32_t v3 = AddVertex(m, {a.x, a.y, d * 0.5f}, n, {0, 1});
        AddQuad(m, v0, v1, v2, v3);
    }
}

std::map<std::string, GeneratorEntry>& generators() {
    // Built on first use, like the mesh cache. The keys are the names files use, and those of the
    // primitives must match what PrimitiveName returns.
    static std::map<std::string, GeneratorEntry> g = {
        {"Cube", {&GenCube, {{"x", 1}, {"y", 1}, {"z", 1}}}},
        {"Sphere", {&GenSphere, {{"radius", 0.5f}, {"segments", 24}, {"rings", 16}}}},
        {"Capsule", {&GenCapsule, {{"radius", 0.5f}, {"height", 2}, {"segments", 24}, {"rings", 8}}}},
        {"Cylinder", {&GenCylinder, {{"radius", 0.5f}, {"height", 2}, {"segments", 24}}}},
        {"Cone", {&GenCone, {{"radius", 0.5f}, {"height", 1}, {"segments", 24}}}},
        {"Plane", {&GenPlane, {{"width", 10}, {"depth", 10}, {"subdivisions", 10}}}},
        {"Quad", {&GenQuad, {{"width", 1}, {"height", 1}}}},
        {"RoundedPanel", {&GenRoundedPanel, {{"width", 1}, {"height", 1}, {"depth", 0.1f}, {"radius", 0.1f}, {"segments", 6}}}},
    };
    return g;
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a value outside the enumeration.
    return "Cube";
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from the first vertex and not from zero keeps the origin out of the box when the
    // mesh lies away from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0, 0, 0));
    // Indices left over after the last full triple are ignored: with 7 indices the loop handles 0
    // and 3 and stops.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // The index array can be filled by hand, so a triangle pointing past the vertices is
        // passed over instead of read.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left unnormalised on purpose of weighting: the cross product is twice the triangle's
        // area long, so large triangles count for more at a shared vertex. The winding decides the
        // side the normals point to.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = Normalized(n);
    ++version_;
}

void Mesh::MarkChanged() {
    // To be called after the vertex or index arrays are edited directly. The version grows so that
    // a holder of the mesh can tell it has changed.
    RecalculateBounds();
    ++version_;
}

// `value()` relies on every primitive's name being in the generator table and on its defaults
// being accepted.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) { return Generate(PrimitiveName(type), {}).value(); }

Result<std::shared_ptr<Mesh>> Mesh::Generate(const std::string& generator, const MeshParams& params) {
    auto it = generators().find(generator);
    if (it == generators().end()) return Status::At("", "unknown mesh generator \"" + generator + "\"");
    // The given values are laid over the defaults, so the generator finds every parameter it looks
    // up with `at`.
    MeshParams full = it->second.defaults;
    for (const auto& [k, v] : params) {
        if (!full.count(k))
            return Status::At(k, "mesh generator \"" + generator + "\" has no parameter \"" + k + "\"");
        // Counts build that many rows of vertices: a mistyped 1e6 would build millions of them.
        bool count = k == "segments" || k == "rings" || k == "subdivisions";
        if (!std::isfinite(v) || (count && !(v <= kMaxMeshDivisions)))
            return Status::At(k, "mesh generator \"" + generator + "\": " + k + " " + std::to_string(v) +
                                     " is out of range (at most " + std::to_string(int(kMaxMeshDivisions)) + ")");
        full[k] = v;
    }
    std::string key = CacheKey(generator, full);
    // Indexing creates an empty slot for a new description. The reference stays valid while the
    // generator runs, even if more entries are added, because std::map does not move its elements.
    auto& slot = cache()[key];
    if (!slot) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = generator;
        // Kept so that WriteMeshJson can write the recipe and RegisterGenerator can find the
        // meshes this generator made.
        mesh->generator_ = generator;
        mesh->params_ = full;
        it->second.fn(*mesh, full);
        // The generators only append vertices and triangles, so the bounds are worked out once
        // they are done.
        mesh->RecalculateBounds();
        slot = mesh;
    }
    // Callers with equal descriptions get the same object, so editing the returned mesh changes it
    // for all of them.
    return slot;
}

void Mesh::RegisterGenerator(const std::string& name, GeneratorFn fn, MeshParams defaults) {
    // Replaces an existing entry of that name, built-in ones included.
    generators()[name] = GeneratorEntry{fn, std::move(defaults)};
    // Meshes made by an earlier generator of that name stay with their users but are not reused.
    for (auto it = cache().begin(); it != cache().end();)
        it = it->second->generator_ == name ? cache().erase(it) : std::next(it);
}

bool Mesh::HasGenerator(const std::string& name) { return generators().count(name) != 0; }

}  // namespace hr
