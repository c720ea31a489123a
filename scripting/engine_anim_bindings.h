#pragma once
// The engine's animation curve as scripts see it (Engine.AnimationCurve): made empty, given keys,
// evaluated. Components hand scripts a copy of their curve; assigning one back replaces it.
#include "binding/state.h"

namespace hall {

void RegisterEngineAnimClasses(lua::State& s);

}  // namespace hall
