// Meshes: triangle lists with normals, texture coordinates and bounds. Most come from the built-in
// primitives (Unity's sizes) or from named generators with parameters; content and scene files
// name them, e.g. "Cube" or {"generator": "RoundedPanel", "width": 2, "height": 1, "radius": 0.2}.
//
// Winding: front faces are clockwise seen from outside in our left-handed, Y-up world, so
// Cross(b - a, c - a) of a front-facing triangle points along its outward normal. The renderer's
// Z mirror turns that into GL's counter-clockwise front faces.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Status.h"
#include "render/RenderTypes.h"

namespace hr {

/// Built-in shapes. Cube: 1 unit; Sphere: diameter 1; Capsule and Cylinder: radius 0.5, height 2
/// along Y; Plane: 10 x 10 in XZ facing +Y; Quad: 1 x 1 in XY facing -Z.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

/// Named numbers given to a generator ("width", "segments", ...).
using MeshParams = std::map<std::string, float>;

class Mesh {
public:
    std::string name;                 ///< the asset's name, e.g. "Cube" or "RoundedPanel"
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;     ///< one per vertex
    std::vector<Vector2> uv;          ///< one per vertex (may be empty)
    std::vector<Color> colors;        ///< one per vertex, or empty for white
    std::vector<uint32_t> triangles;  ///< three vertex indices per triangle

    // ---- how it was made (what scene files and dumps say) ----
    const std::string& generator() const { return generator_; }  ///< primitive or generator name; "" for meshes built in code
    const MeshParams& parameters() const { return params_; }     ///< the generator's parameters, defaults filled in

    const Bounds& bounds() const { return bounds_; }  ///< local bounds of the vertices
    void RecalculateBounds();
    void RecalculateNormals();                        ///< smooth normals from the triangles
    /// Grows on every change through these methods; the renderer re-uploads when it differs.
    uint64_t version() const { return version_; }
    /// Call after editing the arrays directly: recomputes bounds and bumps the version.
    void MarkChanged();
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    /// The shared mesh of a primitive (one instance per kind for the whole run).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    /// A mesh from a generator ("Box", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Quad",
    /// "RoundedPanel", or one registered by the game). Equal descriptions share one mesh. A problem
    /// for an unknown generator, an unknown parameter, or a count ("segments", "rings",
    /// "subdivisions") above kMaxMeshDivisions.
    static Result<std::shared_ptr<Mesh>> Generate(const std::string& generator, const MeshParams& params);
    static constexpr float kMaxMeshDivisions = 1024;

    /// A generator fills `out` from parameters that have their defaults filled in.
    using GeneratorFn = void (*)(Mesh& out, const MeshParams& params);
    /// Adds a generator with its parameter names and defaults (a parameter not listed is an error).
    static void RegisterGenerator(const std::string& name, GeneratorFn fn, MeshParams defaults);
    static bool HasGenerator(const std::string& name);

private:
    std::string generator_;
    MeshParams params_;
    Bounds bounds_;
    uint64_t version_ = 1;
};

/// The name a primitive goes by in files ("Cube", ...).
const char* PrimitiveName(PrimitiveType type);

}  // namespace hr
