#pragma once
// The games' script modules that the host itself provides (QMR.HostFunc, QMR.CallLuaFunc), and
// the game kits' notification hubs of the global module.
#include "binding/state.h"

namespace hall {

void RegisterGameModules(lua::State& s);
void RegisterGameHubs(lua::State& s);

}  // namespace hall
