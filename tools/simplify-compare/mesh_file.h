#pragma once
#include <string>

#include "mesh/simplified_mesh_builder.h"

namespace simplify_compare {

// Loads an OBJ or PLY file (any format the importer reads); each mesh of the file becomes a
// sub-mesh. Missing normals are generated, missing UVs are zero. Throws std::runtime_error.
Sindrel::MeshChannels LoadMeshFile(const std::string& path);

}  // namespace simplify_compare
