/*
 * Builds small object trees with generated grids and runs the simplification through MeshSimplify
 * on a root, through the manager that rebuilds skinned members, and through a bare Simplifier
 * component. MeshSimplify analyses in ComputeData, builds in ComputeMesh and shows the result only
 * on AssignSimplifiedMesh. The manager relies on that analysis and swaps the renderer's mesh
 * itself. Engine state is shared by the whole process, so the fixtures reset the player before a
 * test, and tests step it where a deferred destruction has to take effect. One test checks the
 * engine's Mesh alone.
 */
#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/render/mesh_components.h"
#include "mesh/mesh_simplify.h"
#include "procedural_meshes.h"

using namespace Sindrel;
using engine::GameObject;
using engine::Mesh;
using engine::MeshFilter;
using engine::SkinnedMeshRenderer;

namespace {

// Converts generated channels into an engine mesh. Vertices go in before triangles because
// SetTriangles checks indices against them; a static grid simply passes on empty weight and pose
// lists.
std::shared_ptr<Mesh> EngineMesh(const MeshChannels& c) {
    auto mesh = Mesh::Create("source");
    std::vector<engine::Vector3> v, n;
    for (const auto& p : c.vertices) v.push_back({p.x, p.y, p.z});
    for (const auto& p : c.normals) n.push_back({p.x, p.y, p.z});
    std::vector<engine::Vector2> uv;
    for (const auto& t : c.uv) uv.push_back({t.x, t.y});
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUVs(uv);
    std::vector<engine::BoneWeight> w;
    for (const auto& b : c.boneWeights)
        w.push_back({b.boneIndex[0], b.boneIndex[1], b.boneIndex[2], b.boneIndex[3], b.weight[0], b.weight[1],
                     b.weight[2], b.weight[3]});
    mesh->SetBoneWeights(w);
    // Only the number of bind poses is carried over; the matrices are default-constructed.
    std::vector<engine::Matrix4x4> poses(c.bindPoses.size());
    mesh->SetBindposes(poses);
    // The submesh count comes first, so that each SetTriangles below has a slot to fill.
    mesh->set_subMeshCount(static_cast<int>(c.subMeshes.size()));
    for (std::size_t s = 0; s < c.subMeshes.size(); ++s) mesh->SetTriangles(c.subMeshes[s], static_cast<int>(s));
    return mesh;
}

// Collects log messages for as long as it lives. Errors get the prefix "E:" and every other log
// type "I:". The handler holds `this`, so an instance must stay where it was constructed until the
// destructor removes the handler.
struct Captured {
    std::vector<std::string> lines;
    std::uint64_t id;
    Captured() {
        id = engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            lines.push_back((t == engine::LogType::Error ? "E:" : "I:") + m);
        });
    }
    ~Captured() { engine::Debug::RemoveHandler(id); }
};

class MeshSimplifyTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Player::ResetForTests(); }

    // The local owner ends with this function, so the raw pointer relies on the engine keeping the
    // parented child alive.
    GameObject* Child(GameObject* parent, const std::string& name) {
        auto go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go.get();
    }
    // root (no mesh) with a static child and a skinned child.
    void BuildTree() {
        root = GameObject::Create("root");
        staticChild = Child(root.get(), "static");
        // Both children get 21 * 21 = 441 vertices, the number behind the limits in the tests
        // below.
        staticChild->AddComponent<MeshFilter>()->set_sharedMesh(EngineMesh(simplify_compare::NoisyGrid(20)));
        skinnedChild = Child(root.get(), "skinned");
        skinnedChild->AddComponent<SkinnedMeshRenderer>()->set_sharedMesh(
            EngineMesh(simplify_compare::SkinnedGrid(20, 3)));
    }

    std::shared_ptr<GameObject> root;
    GameObject* staticChild = nullptr;
    GameObject* skinnedChild = nullptr;
};

// The second argument is the component on which an operation was started. The cases go from null,
// through no root and matching roots, to exclusion, and change the same components as they go, so
// their order matters.
TEST_F(MeshSimplifyTest, TreeMembership) {
    BuildTree();
    auto* r = root->AddComponent<MeshSimplify>();
    auto* a = staticChild->AddComponent<MeshSimplify>();
    auto* b = skinnedChild->AddComponent<MeshSimplify>();
    auto other = GameObject::Create("other");
    auto* foreign = other->AddComponent<MeshSimplify>();

    EXPECT_FALSE(MeshSimplify::IsRootOrBelongsToTree(nullptr, r));
    EXPECT_TRUE(MeshSimplify::IsRootOrBelongsToTree(r, r));  // the root itself
    EXPECT_TRUE(MeshSimplify::IsRootOrBelongsToTree(a, r));  // no root of its own
    a->MeshSimplifyRoot = r;
    EXPECT_TRUE(MeshSimplify::IsRootOrBelongsToTree(a, r));
    a->MeshSimplifyRoot = foreign;
    EXPECT_FALSE(MeshSimplify::IsRootOrBelongsToTree(a, r));  // another tree
    b->MeshSimplifyRoot = foreign;
    EXPECT_TRUE(MeshSimplify::IsRootOrBelongsToTree(a, b));  // same root as the operation's root
    a->MeshSimplifyRoot = r;
    // The root matches again here, so the false result comes from the exclusion flag alone.
    a->_excludedFromTree = true;
    EXPECT_FALSE(MeshSimplify::IsRootOrBelongsToTree(a, r));
}

TEST_F(MeshSimplifyTest, ComputeDataSpreadsOverMeshCarryingDescendantsAndBuildsMeshes) {
    BuildTree();
    auto* r = root->AddComponent<MeshSimplify>();
    r->VertexAmount = 0.5f;
    // Only the root has a component so far. With `true` the call adds one to each descendant that
    // carries a mesh, which is why the lookups below find them.
    r->ComputeData(true);
    auto* a = staticChild->GetComponent<MeshSimplify>();
    auto* b = skinnedChild->GetComponent<MeshSimplify>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(r->ListDependentChildren.size(), 2u);
    EXPECT_EQ(a->MeshSimplifyRoot.get(), r);
    ASSERT_TRUE(a->MeshSimplifier());
    EXPECT_TRUE(a->MeshSimplifier()->hidden);
    EXPECT_FALSE(a->DataDirty());
    EXPECT_FALSE(r->HasNonMeshSimplifyObjectsInTree());
    // The root has no mesh and adds nothing: 441 + 441 = 882.
    EXPECT_EQ(r->GetOriginalVertexCount(true), 441 * 2);

    r->ComputeMesh(true);
    ASSERT_TRUE(a->SimplifiedMesh && b->SimplifiedMesh);
    EXPECT_LE(a->SimplifiedMesh->vertexCount(), 220);  // nearest integer to 0.5 * 441, halves to even
    EXPECT_GT(a->SimplifiedMesh->vertexCount(), 100);
    // The surviving vertices keep one weight entry each, or skinning would read the wrong bones.
    EXPECT_EQ(b->SimplifiedMesh->boneWeights().size(), static_cast<std::size_t>(b->SimplifiedMesh->vertexCount()));
    EXPECT_EQ(r->GetSimplifiedVertexCount(true), a->SimplifiedMesh->vertexCount() + b->SimplifiedMesh->vertexCount());
    EXPECT_EQ(r->GetSimplifiedTriangleCount(false), 0);  // the root itself shows no mesh

    // Shown only when assigned; restoring without deletion keeps the data for another assign.
    EXPECT_EQ(staticChild->GetComponent<MeshFilter>()->sharedMesh(), a->OriginalMesh);
    r->AssignSimplifiedMesh(true);
    EXPECT_EQ(staticChild->GetComponent<MeshFilter>()->sharedMesh(), a->SimplifiedMesh);
    EXPECT_EQ(skinnedChild->GetComponent<SkinnedMeshRenderer>()->sharedMesh(), b->SimplifiedMesh);
    // The first argument, false, keeps the built meshes and the second includes the children, so
    // the next assign needs no new ComputeMesh.
    r->RestoreOriginalMesh(false, true);
    EXPECT_EQ(staticChild->GetComponent<MeshFilter>()->sharedMesh(), a->OriginalMesh);
    EXPECT_TRUE(r->HasData());
    r->AssignSimplifiedMesh(true);
    EXPECT_EQ(staticChild->GetComponent<MeshFilter>()->sharedMesh(), a->SimplifiedMesh);

    // The original is taken once: a second analysis reads it even while the simplified one shows.
    r->ComputeData(true);
    // The filter is showing a mesh of at most 220 vertices at this point, so 441 proves that the
    // analysis read OriginalMesh.
    EXPECT_EQ(a->MeshSimplifier()->originalMeshVertexCount(), 441);

    r->FreeData(true);
    EXPECT_TRUE(a->DataDirty());
    // The mesh object stays and is emptied in place, so holders of the pointer see zero vertices.
    EXPECT_EQ(a->SimplifiedMesh->vertexCount(), 0);
    // Destroying the Simplifier component is deferred; a step of the player carries it out, and
    // after that the reference reads as null.
    engine::Player::Current().Step(0.016f);
    EXPECT_FALSE(a->MeshSimplifier());
    EXPECT_TRUE(staticChild->GetComponents<Simplifier>().empty());
}

TEST_F(MeshSimplifyTest, RootWithoutChildGenerationAndOverriddenSettings) {
    BuildTree();
    auto* r = root->AddComponent<MeshSimplify>();
    // Without child generation ComputeData works only on components that are already there. The
    // skinned child has none, so it is passed over and reported as an object without MeshSimplify.
    r->_generateIncludeChildren = false;
    r->VertexAmount = 0.5f;
    r->_useCurvature = false;
    auto* a = staticChild->AddComponent<MeshSimplify>();
    a->MeshSimplifyRoot = r;
    // With the override set, the child's own VertexAmount and options count. It never touched
    // curvature, so that stays on although the root turned it off.
    a->_overrideRootSettings = true;
    a->VertexAmount = 0.25f;
    r->ComputeData(true);
    EXPECT_FALSE(skinnedChild->GetComponent<MeshSimplify>());
    EXPECT_TRUE(r->HasNonMeshSimplifyObjectsInTree());
    ASSERT_TRUE(a->MeshSimplifier());
    EXPECT_TRUE(a->MeshSimplifier()->UseCurvature());  // its own option
    r->ComputeMesh(true);
    // 0.25 * 441 = 110.25, rounded to 110; the root's 0.5 would have allowed 220.
    EXPECT_LE(a->SimplifiedMesh->vertexCount(), 110);  // its own fraction
    a->_overrideRootSettings = false;
    // Clearing the flag does not reach the existing Simplifier by itself; this call copies the
    // options again, now from the root.
    a->ConfigureSimplifier();
    EXPECT_FALSE(a->MeshSimplifier()->UseCurvature());

    a->RemoveFromTree();
    EXPECT_TRUE(a->_excludedFromTree);
    EXPECT_EQ(staticChild->GetComponent<MeshFilter>()->sharedMesh(), a->OriginalMesh);
    // Dropped so that a rebuild would show: if the tree operation still visited this child, the
    // pointer would be set again.
    a->SimplifiedMesh.reset();
    r->ComputeMesh(true);
    EXPECT_FALSE(a->SimplifiedMesh);  // passed over from now on
}

TEST_F(MeshSimplifyTest, ManagerRebuildsSkinnedMembersOnly) {
    BuildTree();
    auto* r = root->AddComponent<MeshSimplify>();
    r->ComputeData(true);
    // The analysis has to come first, because the manager gathers its members on creation and
    // ComputeData is what gives the children their components.
    auto* mgr = root->AddComponent<MeshSimplifyMgr>();
    ASSERT_EQ(mgr->msList.size(), 2u);
    auto* skinned = skinnedChild->GetComponent<SkinnedMeshRenderer>();
    auto* filter = staticChild->GetComponent<MeshFilter>();
    auto staticMesh = filter->sharedMesh();
    auto skinnedOriginal = skinned->sharedMesh();

    // Equal to the current fraction, so the request is skipped and the renderer keeps its very
    // mesh, not an equal copy.
    mgr->ComputeMesh(1.0f);  // the fraction it starts with
    EXPECT_EQ(skinned->sharedMesh(), skinnedOriginal);

    mgr->ComputeMesh(0.5f);
    // Held to the end of the test, so that IsAlive can be asked about the mesh after it has been
    // replaced.
    auto half = skinned->sharedMesh();
    EXPECT_NE(half, skinnedOriginal);
    EXPECT_LE(half->vertexCount(), 220);
    // The static child is a member too, yet its filter is left alone.
    EXPECT_EQ(filter->sharedMesh(), staticMesh);
    EXPECT_EQ(mgr->curMeshProgress, 0.5f);
    mgr->ComputeMesh(0.5f);  // same fraction again: nothing
    EXPECT_EQ(skinned->sharedMesh(), half);

    // 0.004 * 441 = 1.764, which rounds to 2, too few for a triangle.
    mgr->ComputeMesh(0.004f);  // under 3 vertices: an empty mesh is shown
    EXPECT_EQ(skinned->sharedMesh()->vertexCount(), 0);
    // Release of the replaced mesh is deferred as well. Afterwards `half` still holds the C++
    // object, but the engine counts it as destroyed.
    engine::Player::Current().Step(0.016f);
    EXPECT_FALSE(engine::IsAlive(half.get()));  // the replaced mesh was released
}

TEST_F(MeshSimplifyTest, ManagerReportsMissingData) {
    BuildTree();
    auto* r = root->AddComponent<MeshSimplify>();
    auto* a = staticChild->AddComponent<MeshSimplify>();
    // The root is set by hand, since ComputeData is not run here; the members exist but have
    // nothing to build from.
    a->MeshSimplifyRoot = r;
    auto* b = skinnedChild->AddComponent<MeshSimplify>();
    b->MeshSimplifyRoot = r;
    auto lonely = GameObject::Create("lonely");
    auto* empty = lonely->AddComponent<MeshSimplifyMgr>();
    auto* mgr = root->AddComponent<MeshSimplifyMgr>();
    // Created after the components, so only messages from the requests below are collected.
    Captured log;
    empty->ComputeMesh(0.5f);
    // A manager without members logs the error and keeps its starting fraction.
    EXPECT_EQ(empty->curMeshProgress, 1.0f);
    mgr->ComputeMesh(0.5f);  // members have no data yet
    // Immediate destruction, so the manager's reference is already null in the next call without a
    // step of the player.
    engine::Object::DestroyImmediate(a);
    // Another fraction than before, so that the call cannot be skipped as a repeat.
    mgr->ComputeMesh(0.25f);
    // One error comes from the manager without members, two from the two members without data,
    // then the note for the destroyed one and the error for the one left. A bad member does not
    // stop the loop from reaching the next.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"E:You should delete and reCompute the data on the prefab!!!",
                                                   "E:You should delete and reCompute the data on the prefab!!!",
                                                   "E:You should delete and reCompute the data on the prefab!!!",
                                                   "I:Get a null meshSimplify",
                                                   "E:You should delete and reCompute the data on the prefab!!!"}));
}

TEST_F(MeshSimplifyTest, ManagerRequestThatFailedPartWayCanBeRepeated) {
    BuildTree();
    auto* r = root->AddComponent<MeshSimplify>();
    r->ComputeData(true);
    auto* mgr = root->AddComponent<MeshSimplifyMgr>();
    // A bone weight list that does not match the vertices fails the build.
    auto mesh = skinnedChild->GetComponent<MeshSimplify>()->OriginalMesh;
    std::vector<engine::BoneWeight> weights = mesh->boneWeights();
    auto good = weights;
    // Leaves 440 weights for 441 vertices.
    weights.pop_back();
    mesh->SetBoneWeights(weights);
    EXPECT_THROW(mgr->ComputeMesh(0.5f), std::invalid_argument);
    // The fraction is recorded only once the work has succeeded. Had it become 0.5 here, the
    // repeated request below would count as already done and the renderer would keep the full
    // mesh.
    EXPECT_EQ(mgr->curMeshProgress, 1.0f);
    mesh->SetBoneWeights(good);
    mgr->ComputeMesh(0.5f);
    EXPECT_LE(skinnedChild->GetComponent<SkinnedMeshRenderer>()->sharedMesh()->vertexCount(), 220);
}

}  // namespace

namespace {

TEST(EngineMesh, ClearKeepsNameAndSubMeshesCloneIsIndependentIndicesAreChecked) {
    auto mesh = Mesh::Create("quad");
    std::vector<engine::Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    mesh->SetVertices(v);
    // SetVertices alone brings the bounds up to date; no separate call is made.
    EXPECT_EQ(mesh->bounds().size(), (engine::Vector3{1, 0, 1}));
    mesh->set_subMeshCount(2);
    // `bad` uses index 4, while four vertices allow 0 to 3.
    std::vector<int> a{0, 2, 1}, b{1, 2, 3}, bad{0, 1, 4};
    mesh->SetTriangles(a, 0);
    mesh->SetTriangles(b, 1);
    EXPECT_THROW(mesh->SetTriangles(bad, 1), std::out_of_range);
    // The lists are joined in submesh order. The refused call left the earlier list of submesh 1
    // in place.
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));

    auto copy = mesh->Clone();
    mesh->Clear();
    EXPECT_EQ(mesh->name(), "quad");
    // Clear empties both triangle lists but keeps their two slots.
    EXPECT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_TRUE(mesh->GetTriangles(1).empty());
    EXPECT_EQ(copy->vertexCount(), 4);
    EXPECT_EQ(copy->GetTriangles(1), b);
    copy->UploadMeshData(false);
    EXPECT_TRUE(copy->isReadable());
}

}  // namespace

namespace {

class SimplifierComponent : public ::testing::Test {
protected:
    void SetUp() override { engine::Player::ResetForTests(); }
    void TearDown() override { engine::Player::ResetForTests(); }
};

// The work happens inside MoveNext, not in the call to ProgressiveMesh, so errors surface there
// too. A successful run yields exactly once and then ends.
void RunAnalysis(Simplifier* s, GameObject* go, std::shared_ptr<Mesh> mesh,
                 const std::vector<RelevanceSphere>& spheres) {
    auto steps = s->ProgressiveMesh(go, std::move(mesh), spheres, go->name(), nullptr);
    EXPECT_TRUE(steps.MoveNext());
    EXPECT_FALSE(steps.MoveNext());
}

TEST_F(SimplifierComponent, RefusedMeshLeavesNoOrderAndFullCopiesAreNamed) {
    auto go = GameObject::Create("rock");
    auto mesh = EngineMesh(simplify_compare::NoisyGrid(10));
    go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    auto* s = go->AddComponent<Simplifier>();
    auto out = Mesh::Create("out");
    s->ComputeMeshWithVertexCount(go.get(), out.get(), 50);  // before any analysis: nothing
    EXPECT_EQ(out->vertexCount(), 0);

    RunAnalysis(s, go.get(), mesh, {});
    // The grid has 11 * 11 = 121 vertices, so a request for 1000 gives a full copy, named after
    // the object.
    s->ComputeMeshWithVertexCount(go.get(), out.get(), 1000);
    EXPECT_EQ(out->name(), "rock simplified mesh");
    EXPECT_EQ(out->vertexCount(), mesh->vertexCount());
    s->ComputeMeshWithVertexCount(go.get(), out.get(), 60);
    // The name is still the one from the full copy above, since `out` is reused.
    EXPECT_EQ(out->name(), "rock simplified mesh");  // a consolidating build names nothing
    EXPECT_LE(out->vertexCount(), 60);
    EXPECT_EQ(out->normals().size(), static_cast<std::size_t>(out->vertexCount()));

    auto noUv = EngineMesh(simplify_compare::NoisyGrid(10));
    noUv->SetUVs({});
    auto steps = s->ProgressiveMesh(go.get(), noUv, {}, "rock", nullptr);
    EXPECT_THROW(steps.MoveNext(), std::invalid_argument);
    // A refused mesh also discards the earlier analysis. Otherwise the call below would build from
    // an order that belongs to another mesh; as it is, it leaves its target empty.
    EXPECT_EQ(s->originalMeshVertexCount(), -1);
    auto after = Mesh::Create("after");
    s->ComputeMeshWithVertexCount(go.get(), after.get(), 60);
    EXPECT_EQ(after->vertexCount(), 0);
}

TEST_F(SimplifierComponent, RelevanceSpheresSeeWorldPositionsOfStaticAndSkinnedObjects) {
    auto mesh = EngineMesh(simplify_compare::SkinnedGrid(12, 2));
    // A sphere that makes the region around (0.25, 0, 0.25) in world space cheap.
    RelevanceSphere sphere;
    sphere.Position = {0.25f, 0, 0.25f};
    sphere.Scale = {0.6f, 0.6f, 0.6f};
    sphere.Relevance = -0.0009f;
    // Adds a fresh Simplifier on each call, so no run can see the order of an earlier one. The
    // vertex permutation is enough to tell whether the spheres had an effect.
    auto orderOf = [&](GameObject* go, std::vector<RelevanceSphere> spheres) {
        auto* s = go->AddComponent<Simplifier>();
        RunAnalysis(s, go, mesh, spheres);
        return s->collapseOrder().vertexPermutation;
    };

    auto plain = GameObject::Create("plain");
    plain->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    auto none = orderOf(plain.get(), {});
    EXPECT_NE(orderOf(plain.get(), {sphere}), none);
    plain->transform()->set_position({50, 0, 0});  // the sphere now covers nothing
    EXPECT_EQ(orderOf(plain.get(), {sphere}), none);

    auto skinnedGo = GameObject::Create("skinned");
    auto* skinned = skinnedGo->AddComponent<SkinnedMeshRenderer>();
    skinned->set_sharedMesh(mesh);
    // Both bones start at the origin, so the skinned vertices lie where the sphere reaches them.
    auto bone0 = GameObject::Create("b0"), bone1 = GameObject::Create("b1");
    skinned->set_bones(
        {engine::Ref<engine::Transform>(bone0->transform()), engine::Ref<engine::Transform>(bone1->transform())});
    EXPECT_NE(orderOf(skinnedGo.get(), {sphere}), none);
    // Only the bones move and the object stays at the origin. The sphere losing its effect shows
    // that skinned positions are taken from the bones and not from the object's own transform.
    bone0->transform()->set_position({50, 0, 0});
    bone1->transform()->set_position({50, 0, 0});
    EXPECT_EQ(orderOf(skinnedGo.get(), {sphere}), none);
}

}  // namespace
