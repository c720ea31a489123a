/*
 * Runs the simplifier over a tree of scene objects and swaps the displayed meshes. ComputeData has
 * to come first: it gives each member a Simplifier and runs its progressive pass on OriginalMesh.
 * ComputeMesh then fills SimplifiedMesh to a vertex target, and AssignSimplifiedMesh and
 * RestoreOriginalMesh choose which of the two is shown. The walks treat the component they were
 * called on as root and filter objects through IsRootOrBelongsToTree. The manager instead rebuilds
 * the list gathered in Awake, without walking the tree.
 */
#include "mesh/mesh_simplify.h"

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh_components.h"

namespace Sindrel {

namespace {

constexpr const char* kRecomputeMessage = "You should delete and reCompute the data on the prefab!!!";

// A filter with no mesh does not end the search; the skinned renderer is asked next, and its mesh
// may be null too.
std::shared_ptr<engine::Mesh> ShownMesh(engine::GameObject* go) {
    if (auto* filter = go->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh())
        return filter->sharedMesh();
    if (auto* skinned = go->GetComponent<engine::SkinnedMeshRenderer>()) return skinned->sharedMesh();
    return nullptr;
}

void ShowMesh(engine::GameObject* go, const std::shared_ptr<engine::Mesh>& mesh) {
    if (auto* filter = go->GetComponent<engine::MeshFilter>())
        filter->set_sharedMesh(mesh);
    else if (auto* skinned = go->GetComponent<engine::SkinnedMeshRenderer>())
        skinned->set_sharedMesh(mesh);
}

// Returns a separate list, so a walk does not iterate the transform's own children while visitors
// change components. An object without a transform counts as a leaf.
std::vector<engine::GameObject*> Children(engine::GameObject* go) {
    std::vector<engine::GameObject*> out;
    if (!go->transform()) return out;
    for (const auto& child : go->transform()->childObjects()) out.push_back(child.get());
    return out;
}

}  // namespace

// Only the component's presence counts, so an object whose component has no mesh still qualifies;
// ComputeDataAt checks the mesh itself.
bool MeshUtil::HasValidMeshData(engine::GameObject* gameObject) {
    return gameObject->GetComponent<engine::MeshFilter>() || gameObject->GetComponent<engine::SkinnedMeshRenderer>();
}

// With the default rounding mode, 0.5 of 5 vertices is 2.5 and gives 2, while 0.5 of 7 is 3.5 and
// gives 4. The amount is not clamped here.
int MeshSimplify::VertexTarget(float amount, int sourceVertexCount) {
    return static_cast<int>(std::nearbyint(amount * static_cast<float>(sourceVertexCount)));
}

// Exclusion outranks everything else. A component with no root of its own belongs to whichever
// tree asks. The last test covers siblings: if A and B both depend on R, a walk started from B
// also accepts A.
bool MeshSimplify::IsRootOrBelongsToTree(MeshSimplify* meshSimplify, MeshSimplify* root) {
    if (!engine::IsAlive(meshSimplify) || meshSimplify->_excludedFromTree) return false;
    MeshSimplify* itsRoot = meshSimplify->MeshSimplifyRoot.get();
    if (!itsRoot || itsRoot == root || meshSimplify == root) return true;
    return root && itsRoot == root->MeshSimplifyRoot.get();
}

// Visits a parent before its children. An object that fails the membership test is skipped, but
// the walk still goes on below it.
template <class F>
void MeshSimplify::VisitMembers(engine::GameObject* go, MeshSimplify* root, bool recurse, F&& act) const {
    auto* ms = go->GetComponent<MeshSimplify>();
    if (ms && IsRootOrBelongsToTree(ms, root)) act(go, ms);
    if (!recurse) return;
    for (engine::GameObject* child : Children(go)) VisitMembers(child, root, true, act);
}

void MeshSimplify::ComputeData(bool bRecurseIntoChildren, Simplifier::ProgressDelegate progress) {
    (void)progress;  // accepted for scripts, never called
    ComputeDataAt(gameObject(), this, bRecurseIntoChildren);
}

void MeshSimplify::ComputeDataAt(engine::GameObject* go, MeshSimplify* root, bool recurse) {
    // Mesh objects without a component join the tree here, and only if the root allows it. The
    // lookup after this block then finds the new component, so it is computed in the same pass.
    if (!go->GetComponent<MeshSimplify>() && root->_generateIncludeChildren && MeshUtil::HasValidMeshData(go)) {
        auto* added = go->AddComponent<MeshSimplify>();
        added->MeshSimplifyRoot = root;
        root->ListDependentChildren.emplace_back(added);
    }
    auto* ms = go->GetComponent<MeshSimplify>();
    if (ms && IsRootOrBelongsToTree(ms, root)) {
        ms->FreeDataOwn();
        std::shared_ptr<engine::Mesh> mesh = ShownMesh(go);
        if (mesh && mesh->vertexCount() > 0) {
            // Set only once, so later computations keep using the first source mesh even if the
            // object now shows another one.
            if (!ms->OriginalMesh) ms->OriginalMesh = mesh;
            for (Simplifier* old : go->GetComponents<Simplifier>()) engine::Object::Destroy(old);
            auto* simplifier = go->AddComponent<Simplifier>();
            simplifier->hidden = true;
            // Must be stored before ConfigureSimplifier, which does nothing without it; the
            // settings in turn must be in place before the progressive pass starts.
            ms->_meshSimplifier = simplifier;
            ms->ConfigureSimplifier();
            // Relevance spheres come from the root of this walk, whereas ConfigureSimplifier takes
            // its settings from MeshSimplifyRoot or the component itself.
            auto steps = simplifier->ProgressiveMesh(go, ms->OriginalMesh, root->RelevanceSpheres, go->name(), nullptr);
            // Drains the stepper here, so the pass has run to its end before the dirty flag is
            // cleared.
            while (steps.MoveNext()) {}
        }
        ms->_dataDirty = false;
    }
    if (!recurse) return;
    for (engine::GameObject* child : Children(go)) ComputeDataAt(child, root, true);
}

void MeshSimplify::ComputeMesh(bool bRecurseIntoChildren, Simplifier::ProgressDelegate progress) {
    (void)progress;
    ComputeMeshAt(gameObject(), this, bRecurseIntoChildren);
}

void MeshSimplify::ComputeMeshAt(engine::GameObject* go, MeshSimplify* root, bool recurse) {
    VisitMembers(go, root, recurse, [](engine::GameObject* at, MeshSimplify* ms) {
        Simplifier* simplifier = ms->_meshSimplifier.get();
        // Without a simplifier from ComputeData there is nothing to build from, so the member
        // keeps its current mesh.
        if (!simplifier) return;
        if (ms->SimplifiedMesh) {
            // Reusing the same mesh object means a component already showing it needs no new
            // assignment.
            ms->SimplifiedMesh->Clear();
        } else if (ms->OriginalMesh) {
            ms->SimplifiedMesh = ms->OriginalMesh->Clone();
            ms->SimplifiedMesh->Clear();
        } else {
            ms->SimplifiedMesh = engine::Mesh::Create();
        }
        MeshSimplify* itsRoot = ms->MeshSimplifyRoot.get();
        // With 1000 source vertices, a root amount of 0.5 and an own amount of 0.8, the target is
        // 500, or 800 when the member overrides the root's settings.
        float amount = itsRoot && !ms->_overrideRootSettings ? itsRoot->VertexAmount : ms->VertexAmount;
        ms->ConfigureSimplifier();
        simplifier->ComputeMeshWithVertexCount(at, ms->SimplifiedMesh.get(),
                                               VertexTarget(amount, simplifier->originalMeshVertexCount()));
    });
}

void MeshSimplify::AssignSimplifiedMesh(bool bRecurseIntoChildren) {
    VisitMembers(gameObject(), this, bRecurseIntoChildren, [](engine::GameObject* at, MeshSimplify* ms) {
        if (ms->SimplifiedMesh) ShowMesh(at, ms->SimplifiedMesh);
    });
}

void MeshSimplify::RestoreOriginalMesh(bool bDeleteData, bool bRecurseIntoChildren) {
    VisitMembers(gameObject(), this, bRecurseIntoChildren, [bDeleteData](engine::GameObject* at, MeshSimplify* ms) {
        // The original goes back on display before FreeDataOwn empties the simplified mesh, which
        // the object may be showing.
        if (ms->OriginalMesh) ShowMesh(at, ms->OriginalMesh);
        if (bDeleteData) {
            ms->FreeDataOwn();
            ms->ListDependentChildren.clear();
        }
    });
}

// Empties the simplified mesh but keeps the object, and leaves OriginalMesh alone so that it can
// still be restored or recomputed from.
void MeshSimplify::FreeDataOwn() {
    if (SimplifiedMesh) SimplifiedMesh->Clear();
    for (Simplifier* s : gameObject()->GetComponents<Simplifier>()) engine::Object::Destroy(s);
    _dataDirty = true;
}

void MeshSimplify::FreeData(bool bRecurseIntoChildren) {
    VisitMembers(gameObject(), this, bRecurseIntoChildren,
                 [](engine::GameObject*, MeshSimplify* ms) { ms->FreeDataOwn(); });
}

// A non-empty list of dependents is enough, even if this component has no result of its own.
bool MeshSimplify::HasData() const { return (_meshSimplifier && SimplifiedMesh) || !ListDependentChildren.empty(); }

bool MeshSimplify::HasNonMeshSimplifyObjectsInTree() const {
    bool found = false;
    // The lambda receives itself as an argument in order to recurse; found cuts the remaining
    // branches short after the first hit.
    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
        if (found) return;
        if (MeshUtil::HasValidMeshData(go) && !go->GetComponent<MeshSimplify>()) {
            found = true;
            return;
        }
        for (engine::GameObject* child : Children(go)) self(self, child);
    };
    visit(visit, gameObject());
    return found;
}

int MeshSimplify::CountMembers(bool recurse, bool simplified, bool triangles) const {
    int total = 0;
    // The cast is needed because the membership test takes a non-const root; the visitor itself
    // only reads.
    VisitMembers(gameObject(), const_cast<MeshSimplify*>(this), recurse, [&](engine::GameObject*, MeshSimplify* ms) {
        const auto& mesh = simplified ? ms->SimplifiedMesh : ms->OriginalMesh;
        if (!mesh) return;
        // The index list holds three entries per triangle, so 36 indices count as 12.
        total += triangles ? static_cast<int>(mesh->triangles().size() / 3) : mesh->vertexCount();
    });
    return total;
}

int MeshSimplify::GetOriginalVertexCount(bool r) const { return CountMembers(r, false, false); }
int MeshSimplify::GetSimplifiedVertexCount(bool r) const { return CountMembers(r, true, false); }
int MeshSimplify::GetOriginalTriangleCount(bool r) const { return CountMembers(r, false, true); }
int MeshSimplify::GetSimplifiedTriangleCount(bool r) const { return CountMembers(r, true, true); }

void MeshSimplify::RemoveFromTree() {
    if (MeshSimplify* root = MeshSimplifyRoot.get()) {
        auto& list = root->ListDependentChildren;
        std::erase_if(list, [this](const engine::Ref<MeshSimplify>& r) { return r.raw() == this; });
    }
    // Must precede the exclusion flag: the restore goes through VisitMembers, which rejects
    // excluded components and would skip this one. Children are left untouched.
    RestoreOriginalMesh(true, false);
    _excludedFromTree = true;
}

void MeshSimplify::ConfigureSimplifier() {
    Simplifier* simplifier = _meshSimplifier.get();
    if (!simplifier) return;
    MeshSimplify* root = MeshSimplifyRoot.get();
    const MeshSimplify* source = root && !_overrideRootSettings ? root : this;
    simplifier->set_UseEdgeLength(source->_useEdgeLength);
    simplifier->set_UseCurvature(source->_useCurvature);
    simplifier->set_BorderCurvature(source->_borderCurvature);
}

void MeshSimplifyMgr::Awake() {
    msList.clear();
    for (MeshSimplify* ms : gameObject()->GetComponentsInChildren<MeshSimplify>(false))
        if (ms->gameObject() != gameObject()) msList.emplace_back(ms);
}

void MeshSimplifyMgr::ComputeMesh(float progress) {
    // An exact comparison; curMeshProgress starts at 1, so a first request for 1 returns without
    // rebuilding.
    if (progress == curMeshProgress) return;
    if (msList.empty()) {
        engine::Debug::LogError(kRecomputeMessage);
        return;
    }
    for (const auto& entry : msList) {
        MeshSimplify* ms = entry.get();
        if (!ms) {
            engine::Debug::Log("Get a null meshSimplify");
            continue;
        }
        Simplifier* simplifier = ms->_meshSimplifier.get();
        if (!simplifier) {
            engine::Debug::LogError(kRecomputeMessage);
            continue;
        }
        auto* skinned = ms->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        if (!skinned) continue;
        auto mesh = engine::Mesh::Create();
        // The requested fraction replaces VertexAmount for every entry, and the simplifier keeps
        // the settings it was last configured with.
        simplifier->ComputeMeshWithVertexCount(ms->gameObject(), mesh.get(),
                                               VertexTarget(progress, simplifier->originalMeshVertexCount()));
        skinned->set_sharedMesh(mesh);
        // The renderer already holds the new mesh at this point, so the old one is no longer on
        // display there when it is destroyed.
        std::shared_ptr<engine::Mesh> replaced = std::exchange(ms->SimplifiedMesh, mesh);
        if (replaced) engine::Object::Destroy(replaced.get());
    }
    // Recorded only once every entry was handled, so a request that failed part-way can be
    // repeated with the same fraction.
    curMeshProgress = progress;
}

void RegisterMeshSimplifyTypes() {
    static bool done = false;
    // Later calls return here, so the types are registered only once.
    if (std::exchange(done, true)) return;
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<Simplifier>("Sindrel.Simplifier").base<engine::Component>();
    // Only plain values and the path are listed; meshes, relevance spheres and references to other
    // components are not registered as fields.
    registry.Register<MeshSimplify>("MeshSimplify")
        .base<engine::Behaviour>()
        .field("VertexAmount", &MeshSimplify::VertexAmount)
        .field("AssetPath", &MeshSimplify::AssetPath)
        .field("ExpandRelevanceSpheres", &MeshSimplify::ExpandRelevanceSpheres)
        .field("_generateIncludeChildren", &MeshSimplify::_generateIncludeChildren)
        .field("_overrideRootSettings", &MeshSimplify::_overrideRootSettings)
        .field("_useEdgeLength", &MeshSimplify::_useEdgeLength)
        .field("_useCurvature", &MeshSimplify::_useCurvature)
        .field("_borderCurvature", &MeshSimplify::_borderCurvature)
        .field("_dataDirty", &MeshSimplify::_dataDirty)
        .field("_excludedFromTree", &MeshSimplify::_excludedFromTree);
    // Inherited fields come through the base; msList is left out, and Awake rebuilds it.
    registry.Register<MeshSimplifyMgr>("MeshSimplifyMgr")
        .base<MeshSimplify>()
        .field("curMeshProgress", &MeshSimplifyMgr::curMeshProgress);
}

}  // namespace Sindrel
