#pragma once
// The network subsystem's classes for scripts: module IO (launchers, their arguments and
// dispatcher, the job pump, the session logger, the raw WebSocket helpers).
#include "binding/state.h"

namespace IO {

// Adds RegisterIO to the registry's IO step (once per call) and registers the pump's engine type.
void RegisterScriptClasses();
void RegisterIO(lua::State& state);

}  // namespace IO
