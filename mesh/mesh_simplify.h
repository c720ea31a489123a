#pragma once
// Components that put the simplifier to work on a tree of scene objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "mesh/simplifier.h"

namespace Sindrel {

struct MeshUtil {
    // The object shows a mesh through a static or a skinned mesh component.
    static bool HasValidMeshData(engine::GameObject* gameObject);
};

class MeshSimplify : public engine::Behaviour {
public:
    std::shared_ptr<engine::Mesh> OriginalMesh;
    std::shared_ptr<engine::Mesh> SimplifiedMesh;
    float VertexAmount = 1.0f;
    std::string AssetPath;
    engine::Ref<MeshSimplify> MeshSimplifyRoot;
    std::vector<engine::Ref<MeshSimplify>> ListDependentChildren;
    bool ExpandRelevanceSpheres = true;
    std::vector<RelevanceSphere> RelevanceSpheres;

    engine::Ref<Simplifier> _meshSimplifier;
    bool _generateIncludeChildren = true;
    bool _overrideRootSettings = false;
    bool _useEdgeLength = true;
    bool _useCurvature = true;
    float _borderCurvature = 2.0f;
    bool _dataDirty = true;
    bool _excludedFromTree = false;

    Simplifier* MeshSimplifier() const { return _meshSimplifier.get(); }
    void set_MeshSimplifier(Simplifier* s) { _meshSimplifier = s; }
    bool RecurseIntoChildren() const { return _generateIncludeChildren; }
    bool DataDirty() const { return _dataDirty; }
    void set_DataDirty(bool v) { _dataDirty = v; }

    void ComputeData(bool bRecurseIntoChildren, Simplifier::ProgressDelegate progress = nullptr);
    void ComputeMesh(bool bRecurseIntoChildren, Simplifier::ProgressDelegate progress = nullptr);
    void AssignSimplifiedMesh(bool bRecurseIntoChildren);
    void RestoreOriginalMesh(bool bDeleteData, bool bRecurseIntoChildren);
    void FreeData(bool bRecurseIntoChildren);
    bool HasData() const;
    bool HasNonMeshSimplifyObjectsInTree() const;
    int GetOriginalVertexCount(bool bRecurseIntoChildren) const;
    int GetSimplifiedVertexCount(bool bRecurseIntoChildren) const;
    int GetOriginalTriangleCount(bool bRecurseIntoChildren) const;
    int GetSimplifiedTriangleCount(bool bRecurseIntoChildren) const;
    void RemoveFromTree();
    void ConfigureSimplifier();
    static bool IsRootOrBelongsToTree(MeshSimplify* meshSimplify, MeshSimplify* root);

protected:
    // Nearest integer to amount * the simplifier's source vertex count, halves to even.
    static int VertexTarget(float amount, int sourceVertexCount);

private:
    void ComputeDataAt(engine::GameObject* go, MeshSimplify* root, bool recurse);
    void ComputeMeshAt(engine::GameObject* go, MeshSimplify* root, bool recurse);
    void FreeDataOwn();
    template <class F>
    void VisitMembers(engine::GameObject* go, MeshSimplify* root, bool recurse, F&& act) const;
    int CountMembers(bool recurse, bool simplified, bool triangles) const;
};

class MeshSimplifyMgr final : public MeshSimplify {
public:
    float curMeshProgress = 1.0f;
    std::vector<engine::Ref<MeshSimplify>> msList;

    void Awake() override;
    // Rebuilds every skinned member to `progress` of its vertices and shows the result.
    void ComputeMesh(float progress);
    using MeshSimplify::ComputeMesh;
};

// Script-visible registration of the two components and the progress delegate type goes through
// the binding's registry; the engine type registry gets their names and data fields here.
void RegisterMeshSimplifyTypes();

}  // namespace Sindrel
