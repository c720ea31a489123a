/*
 * Makes both mesh simplifier components available to Lua. RegisterMeshSimplifier registers the
 * engine types first, then the progress delegate's constructor, then the two script classes.
 * RegisterShared supplies the members common to both classes, and the manager adds its own on top.
 */
#include "mesh/mesh_simplify_binding.h"

#include "binding/delegate_factory.h"
#include "binding/lua.h"
#include "mesh/mesh_simplify.h"

namespace Sindrel {

namespace {

// Being a template lets the same list bind to either class, with each lambda taking the concrete
// type. ComputeData and ComputeMesh are registered twice because a default argument does not carry
// over into a lambda; the shorter form leaves the callback null. ComputeMesh is called with its
// class name so that the manager's float overload plays no part.
template <class T>
void RegisterShared(lua::ClassBuilder<T>& b) {
    using P = Simplifier::ProgressDelegate;
    // MeshSimplifier and RecurseIntoChildren are given a getter alone, while DataDirty also gets a
    // setter. RelevanceSpheres is not exposed.
    b.prop("OriginalMesh", &T::OriginalMesh)
        .prop("SimplifiedMesh", &T::SimplifiedMesh)
        .prop("VertexAmount", &T::VertexAmount)
        .prop("AssetPath", &T::AssetPath)
        .prop("MeshSimplifyRoot", &T::MeshSimplifyRoot)
        .prop("ListDependentChildren", &T::ListDependentChildren)
        .prop("ExpandRelevanceSpheres", &T::ExpandRelevanceSpheres)
        .prop("MeshSimplifier", [](T& m) { return m.MeshSimplifier(); })
        .prop("RecurseIntoChildren", [](T& m) { return m.RecurseIntoChildren(); })
        .prop(
            "DataDirty", [](T& m) { return m.DataDirty(); }, [](T& m, bool v) { m.set_DataDirty(v); })
        .func("ComputeData", [](T& m, bool r) { m.ComputeData(r); })
        .func("ComputeData", [](T& m, bool r, P p) { m.ComputeData(r, std::move(p)); })
        .func("ComputeMesh", [](T& m, bool r) { m.MeshSimplify::ComputeMesh(r); })
        .func("ComputeMesh", [](T& m, bool r, P p) { m.MeshSimplify::ComputeMesh(r, std::move(p)); })
        .func("AssignSimplifiedMesh", [](T& m, bool r) { m.AssignSimplifiedMesh(r); })
        .func("RestoreOriginalMesh", [](T& m, bool d, bool r) { m.RestoreOriginalMesh(d, r); })
        .func("FreeData", [](T& m, bool r) { m.FreeData(r); })
        .func("HasData", [](T& m) { return m.HasData(); })
        .func("HasNonMeshSimplifyObjectsInTree", [](T& m) { return m.HasNonMeshSimplifyObjectsInTree(); })
        .func("GetOriginalVertexCount", [](T& m, bool r) { return m.GetOriginalVertexCount(r); })
        .func("GetSimplifiedVertexCount", [](T& m, bool r) { return m.GetSimplifiedVertexCount(r); })
        .func("GetOriginalTriangleCount", [](T& m, bool r) { return m.GetOriginalTriangleCount(r); })
        .func("GetSimplifiedTriangleCount", [](T& m, bool r) { return m.GetSimplifiedTriangleCount(r); })
        .func("RemoveFromTree", [](T& m) { m.RemoveFromTree(); })
        .func("ConfigureSimplifier", [](T& m) { m.ConfigureSimplifier(); })
        .staticFunc("IsRootOrBelongsToTree",
                    [](MeshSimplify* m, MeshSimplify* root) { return MeshSimplify::IsRootOrBelongsToTree(m, root); });
}

}  // namespace

void RegisterMeshSimplifier(lua::State& state) {
    // Returns early if the engine types are already registered.
    RegisterMeshSimplifyTypes();
    lua::RegisterDelegateConstructor<Simplifier::ProgressDelegate>(state, "Sindrel.Simplifier", "ProgressDelegate");
    lua::ClassBuilder<MeshSimplify> ms(state, "MeshSimplify");
    ms.base<engine::Behaviour>();
    RegisterShared(ms);
    // The manager repeats the inherited overloads beside its own, so a number picks its
    // ComputeMesh and a boolean the tree one.
    lua::ClassBuilder<MeshSimplifyMgr> mgr(state, "MeshSimplifyMgr");
    mgr.base<MeshSimplify>();
    RegisterShared(mgr);
    // The float parameter selects the manager's own overload, so ComputeMesh(0.5) from a script
    // rebuilds the skinned entries of msList at half their source vertices.
    mgr.prop("curMeshProgress", &MeshSimplifyMgr::curMeshProgress)
        .prop("msList", &MeshSimplifyMgr::msList)
        .func("ComputeMesh", [](MeshSimplifyMgr& m, float progress) { m.ComputeMesh(progress); });
}

}  // namespace Sindrel
