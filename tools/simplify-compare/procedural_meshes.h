#pragma once
// Procedural test meshes: built in, so comparisons and tests need no data files.
#include <string>
#include <vector>

#include "mesh/simplified_mesh_builder.h"

namespace simplify_compare {

using Sindrel::MeshChannels;

// Height grid of (cells + 1)^2 vertices with deterministic bumps and noise.
MeshChannels NoisyGrid(int cells, float noise = 0.05f);
// UV sphere with a duplicated seam column and one vertex per pole ring entry.
MeshChannels UvSphere(int segments, int rings);
// Cube whose six faces are separate grids (split normals): corners and edges coincide.
MeshChannels SplitNormalCube(int cellsPerEdge);
MeshChannels OpenCylinder(int segments, int rows);
MeshChannels Torus(int segments, int sides);
// A grid whose faces are split between two sub-meshes that share vertices.
MeshChannels TwoSubMeshGrid(int cells);
// A grid with bone weights, bind poses, tangents, second UVs and colours.
MeshChannels SkinnedGrid(int cells, int bones);
// A grid with added faces that repeat a corner.
MeshChannels DegenerateGrid(int cells);

// Bounds extents of the positions.
Sindrel::Float3 BoundsSize(const MeshChannels& mesh);

struct NamedMesh {
    std::string name;
    MeshChannels mesh;
};
// Procedural mesh by name ("grid", "sphere", "cube", "cylinder", "torus", "submeshes", "skinned",
// "degenerate") with about `vertices` vertices.
NamedMesh MakeProcedural(const std::string& kind, int vertices);

}  // namespace simplify_compare
