#pragma once
// Script access to the shooting games' debug overlays.
namespace lua {
class State;
}

namespace hall {

// Lets scene data and scripts place the overlays by name (idempotent).
void RegisterDebuggerTypes();
void RegisterDebuggerBindings(lua::State& state);

}  // namespace hall
