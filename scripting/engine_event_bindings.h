#pragma once
// The engine's event system as scripts see it (module Engine.EventSystems).
#include "binding/state.h"

namespace hall {

void RegisterEngineEventClasses(lua::State& s);

}  // namespace hall
