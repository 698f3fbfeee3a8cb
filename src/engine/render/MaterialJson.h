// Private to the render module: materials and meshes to and from their JSON descriptions.
#pragma once

#include <string>

#include "reflect/Json.h"
#include "render/Material.h"
#include "render/Mesh.h"

namespace hr {

/// Fills `m` from a description object (see Material.h); a problem's place is the key inside it.
Status ReadMaterialJson(Material& m, const json& j);
json WriteMaterialJson(const Material& m);
/// Whether `m` is the shared asset Materials::Load returns for its name (dumps write just the name).
bool IsMaterialAsset(const Material* m);

/// A mesh from "Cube", {"primitive": "Cube"}, {"generator": G, params...} or
/// {"vertices": [[x,y,z],...], "triangles": [...], "normals"?, "uv"?}.
Result<std::shared_ptr<Mesh>> ReadMeshJson(const json& j);
json WriteMeshJson(const Mesh& m);

}  // namespace hr
