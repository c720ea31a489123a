#pragma once
// The engine's animation classes as scripts see them: Engine.AnimationCurve (made empty, given
// keys, evaluated; components hand scripts a copy of their curve, assigning one back replaces
// it), Engine.Animator with its parameters, plays and state info (Engine.AnimatorStateInfo), and
// Engine.Routine, an opaque frame-stepped routine a host call hands back unstarted.
#include "binding/state.h"

namespace hall {

void RegisterEngineAnimClasses(lua::State& s);

}  // namespace hall
