#pragma once
// The platform classes as scripts see them: Client, AndroidSDKManager, GooglePlayUtil,
// PayManagement, and the application hub's fields that these raise.
#include "binding/state.h"

namespace hall {

void RegisterPlatformBindings(lua::State& state);

}  // namespace hall
