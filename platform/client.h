#pragma once
// The scripts' facade of the platform bridge.
#include <string>

namespace hall {

class Client {
public:
    // AndroidSDKManager.Init on the bridge instance; fails when the scene has no bridge.
    static void Init();
};

// Connects the boot host and Util to this library's bridge (Client.Init, clipboard copy).
void RegisterPlatformSeams();
// Registers the bridge component by name for scene data.
void RegisterPlatformTypes();

}  // namespace hall
