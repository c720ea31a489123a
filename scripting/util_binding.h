#pragma once
#include "binding/state.h"

namespace hall {

// HallFramework.Util: the framework's toolbox as scripts call it.
void RegisterUtil(lua::State& state);

}  // namespace hall
