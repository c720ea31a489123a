#pragma once
// The platform classes as scripts see them: Client, AndroidSDKManager, the camera and QR classes,
// GooglePlayUtil, PayManagement and the service facades.
#include "binding/state.h"

namespace hall {

void RegisterPlatformBindings(lua::State& state);
// MicrophoneExtend and AudioVolumeFilter.
void RegisterMicrophoneBindings(lua::State& state);

}  // namespace hall
