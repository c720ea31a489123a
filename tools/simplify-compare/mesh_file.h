#pragma once
#include <string>

#include "mesh/simplified_mesh_builder.h"

namespace simplify_compare {

// Loads an OBJ, PLY or STL file (any format the importer reads); each mesh of the file becomes
// a sub-mesh. Missing normals are generated, missing UVs are zero. Throws std::runtime_error,
// naming the file, when it cannot be read or holds no triangles.
Sindrel::MeshChannels LoadMeshFile(const std::string& path);

}  // namespace simplify_compare
