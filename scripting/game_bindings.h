#pragma once
// The games' script modules that the host itself provides (QMR.HostFunc, QMR.CallLuaFunc).
#include "binding/state.h"

namespace hall {

void RegisterGameModules(lua::State& s);

}  // namespace hall
