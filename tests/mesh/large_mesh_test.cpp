/*
 * Runs analysis, ordering and one build in a chain on a grid of a million vertices.
 */
#include <gtest/gtest.h>

#include "mesh/collapse_order.h"
#include "mesh/simplified_mesh_builder.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"

// The coincident-vertex pass is near-linear: a million-vertex grid completes its analysis.
TEST(LargeMesh, MillionVertexGridCompletesTheAnalysis) {
    // 999 cells a side give 1000 * 1000 = 1,000,000 vertices.
    Sindrel::MeshChannels mesh = simplify_compare::NoisyGrid(999, 0.05f);
    ASSERT_EQ(mesh.vertices.size(), 1000000u);
    Sindrel::CollapseOrder order = Sindrel::ComputeCollapseOrder(simplify_compare::AnalysisInputOf(mesh));
    ASSERT_EQ(order.vertexPermutation.size(), 1000000u);
    // The order is moved into the builder, so its size has to be checked before this.
    Sindrel::SimplifiedMeshBuilder builder(mesh, std::move(order));
    const Sindrel::MeshView* view = builder.Build(10000);
    ASSERT_NE(view, nullptr);
    EXPECT_LE(view->vertices.size(), 10000u);
}
