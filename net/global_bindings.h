#pragma once
// The network subsystem's classes of the global module for scripts: the legacy socket client
// (SocketClient after the alias script) and the HTTP request object with its form.
#include "binding/state.h"

namespace hall {

void RegisterSocketClient(lua::State& state);
void RegisterHttpTransfer(lua::State& state);

}  // namespace hall
