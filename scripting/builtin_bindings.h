#pragma once
// What this library registers itself into LuaBinder's steps: the engine core, the delegate
// constructors whose types exist, and the framework's script-visible classes.
#include "binding/state.h"
#include "scripting/lua_binder.h"

namespace hall {

void RegisterBuiltinBindings(BindStep step, lua::State& state);

}  // namespace hall
