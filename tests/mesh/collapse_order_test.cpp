#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/jobs/job_system.h"
#include "mesh/collapse_analysis.h"
#include "mesh/collapse_order.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"

using namespace Sindrel;

namespace {

// A flat hexagon fan: centre 0 and a ring 1..6 at distance 1 in the y = 0 plane.
struct Fan {
    std::vector<Float3> positions;
    std::vector<Float3> normals;
    std::vector<Float2> uv;
    std::vector<std::int32_t> indices;
    Fan() {
        positions.push_back({0, 0, 0});
        for (int i = 0; i < 6; ++i) {
            float a = static_cast<float>(i) * 3.14159265f / 3.0f;
            positions.push_back(i == 0 ? Float3{1, 0, 0} : Float3{std::cos(a), 0, std::sin(a)});
        }
        for (int i = 0; i < 6; ++i) indices.insert(indices.end(), {0, 1 + (i + 1) % 6, 1 + i});
        normals.assign(positions.size(), {0, 1, 0});
        uv.assign(positions.size(), {0, 0});
    }
    AnalysisInput Input(SimplifierOptions options = {}) const {
        AnalysisInput in;
        in.positions = positions;
        in.normals = normals;
        in.uv = uv;
        in.subMeshes.emplace_back(indices);
        in.boundsSize = {2, 0, 2};  // the largest extent, 2, is the mesh size
        in.worldPositions = positions;
        in.options = options;
        return in;
    }
};

std::unique_ptr<CollapseAnalysis> Initial(const AnalysisInput& in) {
    auto a = std::make_unique<CollapseAnalysis>(in);
    a->BuildGraph();
    a->ComputeInitialCosts();
    return a;
}

StructRelevanceSphere Sphere(Float3 position, float scale, float relevance) {
    return {Matrix4::TRS(position, {0, 0, 0, 1}, {scale, scale, scale}), relevance};
}

TEST(CollapseOrder, InitialCostRules) {
    Fan fan;
    SimplifierOptions noLength;
    noLength.useEdgeLength = false;
    SimplifierOptions lowBorder;
    lowBorder.borderCurvature = 1.0f;
    struct Case {
        const char* name;
        SimplifierOptions options;
        std::vector<StructRelevanceSphere> spheres;
        float centre, ring;
    } cases[] = {
        // Edge length 1 over mesh size 2; a flat interior vertex has the 0.001 floor; a border
        // vertex has curvature 2 with the default border curvature.
        {"defaults", {}, {}, 0.5f * 0.001f, 0.5f * 2.0f},
        {"edge length off", noLength, {}, 0.001f, 2.0f},
        // Border curvature 1: the edge to the centre (two faces) gets 1, the ring edge (one
        // face, flat) the ordinary term.
        {"border curvature 1", lowBorder, {}, 0.5f * 0.001f, 0.5f * 0.001f},
        {"sphere on the centre", {}, {Sphere({0, 0, 0}, 1, 1.0f)}, 0.5f * (0.001f + 1.0f), 0.5f * 2.0f},
        {"later sphere decides",
         {},
         {Sphere({0, 0, 0}, 1, 1.0f), Sphere({0, 0, 0}, 1, 3.0f)},
         0.5f * (0.001f + 3.0f),
         0.5f * 2.0f},
        {"negative relevance", {}, {Sphere({0, 0, 0}, 1, -0.0005f)}, 0.5f * (0.001f - 0.0005f), 0.5f * 2.0f},
        // Scale 2: the ring vertex at (1, 0, 0) lies exactly 0.5 from the centre in sphere space.
        {"boundary is inside", {}, {Sphere({0, 0, 0}, 2, 1.0f)}, 0.5f * (0.001f + 1.0f), 0.5f * (2.0f + 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisInput in = fan.Input(c.options);
        in.spheres = c.spheres;
        auto a = Initial(in);
        // Ring edges are 1 up to the rounding of the hexagon's corners.
        EXPECT_NEAR(a->Cost(0), c.centre, 1e-5f * c.centre);
        EXPECT_NEAR(a->Cost(1), c.ring, 1e-5f * c.ring);
    }
}

TEST(CollapseOrder, CoincidentVerticesAreOneNodeAndCrossingASeamCostsItsNormalAndUvStep) {
    // Two triangles of a unit quad that share the diagonal only by position (a UV seam).
    std::vector<Float3> p{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    std::vector<Float3> n(6, Float3{0, 1, 0});
    n[3] = {0, 0.6f, 0.8f};
    std::vector<Float2> uv(6, Float2{0, 0});
    uv[2] = {1, 0};
    uv[3] = {0.25f, 0};
    std::vector<std::int32_t> idx{0, 2, 1, 3, 5, 4};
    AnalysisInput in;
    in.positions = p;
    in.normals = n;
    in.uv = uv;
    in.subMeshes.emplace_back(idx);
    in.boundsSize = {1, 0, 1};
    auto a = Initial(in);
    EXPECT_EQ(a->NodeOf(3), 2);
    EXPECT_EQ(a->NodeOf(4), 1);
    EXPECT_EQ(std::vector<std::int32_t>(a->Members(2).begin(), a->Members(2).end()), (std::vector<std::int32_t>{2, 3}));
    // The diagonal is an edge of both faces: nodes 1 and 2 neighbour each other and node 5.
    EXPECT_EQ(std::vector<std::int32_t>(a->Neighbors(2).begin(), a->Neighbors(2).end()),
              (std::vector<std::int32_t>{0, 1, 5}));
    EXPECT_EQ(a->Faces(2).size(), 2);
    EXPECT_TRUE(a->Neighbors(3).empty());
    // Along the seam both sides move together: the plain cost (length 1, border curvature 2).
    EXPECT_FLOAT_EQ(a->ComputeEdgeCollapseCost(2, 1, 0.0f), 2.0f);
    // Onto vertex 0 the other side (vertex 3) has no face with it and pays for its normal
    // and UV step: B * ((1 - n.n) + 2 |duv|).
    EXPECT_FLOAT_EQ(a->ComputeEdgeCollapseCost(2, 0, 0.0f),
                    std::sqrt(2.0f) * 2.0f + 2.0f * ((1.0f - 0.6f) + 2.0f * 0.25f));
}

TEST(CollapseOrder, SingleVertexIsolatedVertexAndDegenerateFace) {
    {
        std::vector<Float3> p{{1, 2, 3}};
        std::vector<Float3> n{{0, 1, 0}};
        std::vector<Float2> uv{{0, 0}};
        AnalysisInput in;
        in.positions = p;
        in.normals = n;
        in.uv = uv;
        in.boundsSize = {0, 0, 0};
        CollapseOrder order = ComputeCollapseOrder(in);
        EXPECT_EQ(order.originalMeshSize, 0.0f);
        EXPECT_EQ(order.vertexPermutation, std::vector<std::int32_t>{0});
        EXPECT_EQ(order.vertexMapping, std::vector<std::int32_t>{-1});
    }
    {
        // Vertex 7 is used by no face; vertex 8 only by a face that repeats a corner.
        Fan fan;
        fan.positions.push_back({5, 5, 5});
        fan.positions.push_back({6, 5, 5});
        fan.normals.resize(9, {0, 1, 0});
        fan.uv.resize(9);
        fan.indices.insert(fan.indices.end(), {8, 8, 1});
        auto a = Initial(fan.Input());
        EXPECT_FLOAT_EQ(a->Cost(7), -0.01f);
        EXPECT_FLOAT_EQ(a->Cost(8), -0.01f);
        EXPECT_FALSE(a->Neighbors(1).Contains(8));
        CollapseOrder order = ComputeCollapseOrder(fan.Input());
        EXPECT_EQ(order.vertexMapping[7], -1);
        EXPECT_EQ(order.vertexMapping[8], -1);
        EXPECT_GE(std::min(order.vertexPermutation[7], order.vertexPermutation[8]), 7);  // removed first
    }
}

TEST(CollapseOrder, RefusesBadInput) {
    Fan fan;
    AnalysisInput in = fan.Input();
    std::vector<Float3> shortNormals(3);
    in.normals = shortNormals;
    EXPECT_THROW(ComputeCollapseOrder(in), std::invalid_argument);
    in = fan.Input();
    std::vector<Float2> shortUv(2);
    in.uv = shortUv;
    EXPECT_THROW(ComputeCollapseOrder(in), std::invalid_argument);
    in = fan.Input();
    std::vector<std::int32_t> bad{0, 1, 7};
    in.subMeshes = {bad};
    EXPECT_THROW(ComputeCollapseOrder(in), std::out_of_range);
    in = fan.Input();
    in.boundsSize = {INFINITY, 0, 0};
    EXPECT_THROW(ComputeCollapseOrder(in), std::invalid_argument);
}

TEST(CollapseOrder, HeapTieRules) {
    std::vector<std::int32_t> slots(5);
    Heap<HeapEntry, CostLess, HeapIndexRef> heap(CostLess{}, HeapIndexRef{&slots});
    for (int i = 0; i < 5; ++i) heap.Insert({1.0f, i});
    std::vector<std::int32_t> order;
    while (heap.Size() > 0) order.push_back(heap.ExtractTop().id);
    // Equal keys never move a child above its parent; the last entry replaces the top.
    EXPECT_EQ(order, (std::vector<std::int32_t>{0, 4, 3, 2, 1}));
    EXPECT_THROW(heap.ExtractTop(), std::underflow_error);
}

void ExpectValidOrder(const CollapseOrder& order) {
    const auto n = static_cast<std::size_t>(order.originalMeshVertexCount);
    std::vector<int> seen(n, 0);
    for (std::size_t v = 0; v < n; ++v) {
        std::int32_t r = order.vertexPermutation[v];
        ASSERT_GE(r, 0);
        ASSERT_LT(static_cast<std::size_t>(r), n);
        ASSERT_EQ(seen[static_cast<std::size_t>(r)]++, 0);
        std::int32_t m = order.vertexMapping[v];
        if (m != -1) {
            ASSERT_LT(order.vertexPermutation[static_cast<std::size_t>(m)], r);
        }
        if (r == 0) {
            ASSERT_EQ(m, -1);
        }
    }
}

TEST(CollapseOrder, SameOrderWithOneThreadAndAllThreads) {
    for (const char* kind : {"grid", "sphere", "cube", "torus", "degenerate"}) {
        SCOPED_TRACE(kind);
        auto mesh = simplify_compare::MakeProcedural(kind, 3000).mesh;
        AnalysisInput in = simplify_compare::AnalysisInputOf(mesh);
        std::vector<StructRelevanceSphere> spheres{Sphere({0.5f, 0, 0.5f}, 0.6f, 0.5f)};
        in.worldPositions = mesh.vertices;
        in.spheres = spheres;
        engine::JobSystem::SetWorkerCount(1);
        CollapseOrder one = ComputeCollapseOrder(in);
        engine::JobSystem::SetWorkerCount(0);
        CollapseOrder all = ComputeCollapseOrder(in);
        EXPECT_EQ(one.vertexPermutation, all.vertexPermutation);
        EXPECT_EQ(one.vertexMapping, all.vertexMapping);
        ExpectValidOrder(one);
    }
}

}  // namespace

namespace {

// The costs kept for every live vertex equal the cheapest edge by the plain edge-cost rule,
// first after the parallel pass and again part-way through the collapses.
TEST(CollapseOrder, KeptCostsMatchThePlainEdgeCostRule) {
    auto mesh = simplify_compare::MakeProcedural("grid", 2500).mesh;
    AnalysisInput in = simplify_compare::AnalysisInputOf(mesh);
    std::vector<StructRelevanceSphere> spheres{Sphere({0.3f, 0, 0.3f}, 0.5f, 0.25f)};
    in.worldPositions = mesh.vertices;
    in.spheres = spheres;
    CollapseAnalysis a(in);
    a.BuildGraph();
    a.ComputeInitialCosts();
    const auto n = static_cast<std::int32_t>(mesh.vertices.size());
    for (std::int32_t steps : {0, 500, 1000, 1000}) {
        a.CollapseSteps(steps);
        for (std::int32_t v = 0; v < n; ++v) {
            if (a.Removed(v) || a.Neighbors(v).empty()) continue;
            float best = 0;
            std::int32_t target = -1;
            std::vector<std::int32_t> nb(a.Neighbors(v).begin(), a.Neighbors(v).end());
            for (std::int32_t m : nb) {
                float c = a.ComputeEdgeCollapseCost(v, m, a.Bias(v));
                if (target == -1 || c < best) {
                    best = c;
                    target = m;
                }
            }
            ASSERT_EQ(a.Cost(v), best) << "vertex " << v << " after " << steps;
            ASSERT_EQ(a.Target(v), target) << "vertex " << v;
        }
    }
}

}  // namespace
