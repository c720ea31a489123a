#include <gtest/gtest.h>

#include <map>
#include <set>

#include "mesh/collapse_order.h"
#include "mesh/simplified_mesh_builder.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"

using namespace Sindrel;
using simplify_compare::AnalysisInputOf;
using simplify_compare::MakeProcedural;

namespace {

SimplifiedMeshBuilder BuilderFor(const MeshChannels& mesh) {
    return SimplifiedMeshBuilder(mesh, ComputeCollapseOrder(AnalysisInputOf(mesh)));
}

std::vector<std::vector<std::int32_t>> Lists(const MeshView& view) {
    std::vector<std::vector<std::int32_t>> out;
    for (auto list : view.subMeshes) out.emplace_back(list.begin(), list.end());
    return out;
}

TEST(SimplifiedMeshBuilder, BuildMatchesTheStepByStepWalkAtEveryCount) {
    for (const char* kind : {"grid", "sphere", "cube", "submeshes", "degenerate"}) {
        SCOPED_TRACE(kind);
        MeshChannels mesh = MakeProcedural(kind, 900).mesh;
        SimplifiedMeshBuilder builder = BuilderFor(mesh);
        const auto n = static_cast<std::int32_t>(mesh.vertices.size());
        for (std::int32_t t = 3; t < n; t += 7) {
            std::int32_t k = 0;
            auto expected = ReferenceConsolidatedIndices(mesh, builder.order(), t, &k);
            const MeshView* view = builder.Build(t);
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(Lists(*view), expected) << "count " << t;
            ASSERT_EQ(static_cast<std::int32_t>(view->vertices.size()), k);
            ASSERT_LE(k, t);
        }
    }
}

TEST(SimplifiedMeshBuilder, CountsBelowThreeAtOrAboveTheSourceAndOneBelow) {
    MeshChannels mesh = MakeProcedural("skinned", 400).mesh;
    SimplifiedMeshBuilder builder = BuilderFor(mesh);
    const auto n = static_cast<std::int32_t>(mesh.vertices.size());
    for (std::int32_t t : {0, 1, 2}) EXPECT_EQ(builder.Build(t), nullptr);

    for (std::int32_t t : {n, n + 10}) {
        const MeshView* full = builder.Build(t);
        ASSERT_NE(full, nullptr);
        EXPECT_TRUE(full->fullCopy);
        EXPECT_EQ(full->vertices.size(), mesh.vertices.size());
        EXPECT_EQ(Lists(*full), mesh.subMeshes);
        EXPECT_EQ(full->bindPoses.size(), mesh.bindPoses.size());
    }

    // One vertex fewer: only the first collapsed vertex goes, with the faces it shared with
    // its target.
    const MeshView* view = builder.Build(n - 1);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->fullCopy);
    EXPECT_EQ(static_cast<std::int32_t>(view->vertices.size()), n - 1);
    std::int32_t first = 0;
    for (std::int32_t v = 0; v < n; ++v)
        if (builder.order().vertexPermutation[static_cast<std::size_t>(v)] == n - 1) first = v;
    std::int32_t target = builder.order().vertexMapping[static_cast<std::size_t>(first)];
    std::size_t shared = 0;
    const auto& src = mesh.subMeshes[0];
    for (std::size_t i = 0; i < src.size(); i += 3) {
        std::set<std::int32_t> corners{src[i], src[i + 1], src[i + 2]};
        if (corners.count(first) && corners.count(target)) ++shared;
    }
    EXPECT_EQ(view->subMeshes[0].size(), src.size() - shared * 3);
}

TEST(SimplifiedMeshBuilder, SkinnedAndMultiSubMeshMeshesKeepTheirChannels) {
    for (const char* kind : {"skinned", "submeshes"}) {
        SCOPED_TRACE(kind);
        MeshChannels mesh = MakeProcedural(kind, 2500).mesh;
        SimplifiedMeshBuilder builder = BuilderFor(mesh);
        const MeshView* view = builder.Build(600);
        ASSERT_NE(view, nullptr);
        const std::size_t k = view->vertices.size();
        EXPECT_EQ(view->normals.size(), k);
        EXPECT_EQ(view->uv.size(), k);
        EXPECT_EQ(view->tangents.size(), mesh.tangents.empty() ? 0 : k);
        EXPECT_EQ(view->uv2.size(), mesh.uv2.empty() ? 0 : k);
        EXPECT_EQ(view->colors32.size(), mesh.colors32.empty() ? 0 : k);
        EXPECT_EQ(view->boneWeights.size(), mesh.boneWeights.empty() ? 0 : k);
        EXPECT_EQ(view->bindPoses.size(), mesh.boneWeights.empty() ? 0 : mesh.bindPoses.size());
        ASSERT_EQ(view->subMeshes.size(), mesh.subMeshes.size());
        for (auto list : view->subMeshes) EXPECT_FALSE(list.empty());

        // Every output vertex carries the channels of the source vertex it came from.
        std::map<std::tuple<float, float, float>, std::size_t> sourceOf;
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
            sourceOf[{mesh.vertices[v].x, mesh.vertices[v].y, mesh.vertices[v].z}] = v;
        for (std::size_t v = 0; v < k; ++v) {
            std::size_t s = sourceOf.at({view->vertices[v].x, view->vertices[v].y, view->vertices[v].z});
            EXPECT_EQ(view->uv[v], mesh.uv[s]);
            if (!mesh.boneWeights.empty()) {
                EXPECT_EQ(view->boneWeights[v], mesh.boneWeights[s]);
                EXPECT_EQ(view->colors32[v], mesh.colors32[s]);
                EXPECT_EQ(view->uv2[v], mesh.uv2[s]);
            }
            EXPECT_NEAR(Length(view->normals[v]), 1.0f, 1e-4f);
        }
    }
}

TEST(SimplifiedMeshBuilder, AbsentChannelsStayAbsentAndBuildsAreIndependent) {
    MeshChannels mesh = MakeProcedural("grid", 900).mesh;
    MeshChannels noNormals = mesh;
    noNormals.normals.clear();
    // The analysis reads normals; the builder's kept copies may lack them.
    SimplifiedMeshBuilder builder(noNormals, ComputeCollapseOrder(AnalysisInputOf(mesh)));
    const MeshView* view = builder.Build(300);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->normals.empty());
    EXPECT_TRUE(view->boneWeights.empty());
    EXPECT_TRUE(view->bindPoses.empty());

    auto first = Lists(*view);
    std::vector<Float3> firstVertices(view->vertices.begin(), view->vertices.end());
    builder.Build(100);
    view = builder.Build(300);
    EXPECT_EQ(Lists(*view), first);
    EXPECT_EQ(std::vector<Float3>(view->vertices.begin(), view->vertices.end()), firstVertices);
}

TEST(SimplifiedMeshBuilder, FullyFoldedSubMeshStaysAsAnEmptyList) {
    MeshChannels mesh = MakeProcedural("grid", 400).mesh;
    // A second sub-mesh of one small triangle in a corner folds up early.
    mesh.subMeshes.push_back({0, 20, 1});
    SimplifiedMeshBuilder builder = BuilderFor(mesh);
    const MeshView* view = builder.Build(3);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->subMeshes.size(), 2u);
    EXPECT_LE(view->subMeshes[0].size() + view->subMeshes[1].size(), 3u);
}

TEST(SimplifiedMeshBuilder, DegenerateTrianglesBuildAtEveryCountWithoutHanging) {
    MeshChannels mesh = MakeProcedural("degenerate", 2500).mesh;
    SimplifiedMeshBuilder builder = BuilderFor(mesh);
    for (std::int32_t t = 3; t <= static_cast<std::int32_t>(mesh.vertices.size()); t += 97)
        ASSERT_NE(builder.Build(t), nullptr);
}

TEST(SimplifiedMeshBuilder, RefusesOrdersWhoseChainsDoNotEnd) {
    MeshChannels mesh = MakeProcedural("grid", 100).mesh;
    CollapseOrder order = ComputeCollapseOrder(AnalysisInputOf(mesh));
    CollapseOrder selfMapped = order;
    std::int32_t v = 0;
    selfMapped.vertexMapping[static_cast<std::size_t>(v)] = v;
    EXPECT_THROW(SimplifiedMeshBuilder(mesh, selfMapped), std::invalid_argument);
    MeshChannels badIndex = mesh;
    badIndex.subMeshes[0][4] = 100000;
    SimplifiedMeshBuilder builder(badIndex, order);
    EXPECT_THROW(builder.Build(50), std::out_of_range);
}

// Edges of the output, by position: a closed source must give a closed result.
std::size_t OpenEdgesByPosition(const MeshView& view) {
    using Key = std::tuple<float, float, float>;
    auto key = [&](std::int32_t i) {
        const Float3& p = view.vertices[static_cast<std::size_t>(i)];
        return Key{p.x, p.y, p.z};
    };
    std::map<std::pair<Key, Key>, int> uses;
    for (auto list : view.subMeshes)
        for (std::size_t i = 0; i < list.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                Key a = key(list[i + static_cast<std::size_t>(e)]),
                    b = key(list[i + static_cast<std::size_t>((e + 1) % 3)]);
                if (a == b) continue;
                uses[a < b ? std::pair{a, b} : std::pair{b, a}]++;
            }
    std::size_t open = 0;
    for (const auto& [edge, count] : uses) open += count == 1 ? 1 : 0;
    return open;
}

TEST(SimplifiedMeshBuilder, SeamsStayClosedOnUvSphereAndSplitNormalCube) {
    // Twin vertices of a seam leave together, so the sphere's seam and the cube's split edges
    // stay closed at every level.
    struct Case {
        const char* kind;
        std::vector<double> fractions;
    } cases[] = {{"sphere", {0.75, 0.5, 0.25, 0.1, 0.05, 0.02}}, {"cube", {0.75, 0.5, 0.25, 0.1, 0.05, 0.02}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        MeshChannels mesh = MakeProcedural(c.kind, 2500).mesh;
        SimplifiedMeshBuilder builder = BuilderFor(mesh);
        const auto n = static_cast<std::int32_t>(mesh.vertices.size());
        ASSERT_EQ(OpenEdgesByPosition(*builder.Build(n)), 0u);
        for (double fraction : c.fractions) {
            const MeshView* view = builder.Build(static_cast<std::int32_t>(n * fraction));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(OpenEdgesByPosition(*view), 0u) << "fraction " << fraction;
        }
    }
}

}  // namespace
