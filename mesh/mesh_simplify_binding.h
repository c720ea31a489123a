#pragma once
// Script names of the mesh simplifier: the two components and the progress callback type.
namespace lua {
class State;
}

namespace Sindrel {

// MeshSimplify and MeshSimplifyMgr (module root) and the constructor
// Sindrel.Simplifier.ProgressDelegate; the simplifier class itself stays unregistered.
void RegisterMeshSimplifier(lua::State& state);

}  // namespace Sindrel
