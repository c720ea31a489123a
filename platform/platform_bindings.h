#pragma once
// The platform classes as scripts see them: Client, AndroidSDKManager, GooglePlayUtil and
// PayManagement.
#include "binding/state.h"

namespace hall {

void RegisterPlatformBindings(lua::State& state);
// MicrophoneExtend and AudioVolumeFilter.
void RegisterMicrophoneBindings(lua::State& state);

}  // namespace hall
