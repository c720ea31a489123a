#pragma once
// The engine UI's classes as scripts see them (module Engine.UI).
#include "binding/state.h"

namespace hall {

void RegisterEngineUiClasses(lua::State& s);

}  // namespace hall
