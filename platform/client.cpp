#include "platform/client.h"

#include <stdexcept>

#include "engine/core/type_registry.h"
#include "framework/host_seams.h"
#include "platform/android_sdk_manager.h"

namespace hall {
namespace {

AndroidSDKManager& Bridge() {
    if (!AndroidSDKManager::Instance()) throw std::logic_error("AndroidSDKManager is missing from the scene");
    return *AndroidSDKManager::Instance();
}

}  // namespace

void Client::Init() { Bridge().Init(); }

void RegisterPlatformSeams() {
    HallFramework::HostSeams::clientInit = [] { Client::Init(); };
    HallFramework::HostSeams::copyToClipboard = [](const std::string& text) { Bridge().Copy2Clipboard(text); };
}

}  // namespace hall

namespace hall {

void RegisterPlatformTypes() {
    engine::TypeRegistry::Instance().Register<AndroidSDKManager>("AndroidSDKManager").base<engine::Behaviour>();
}

}  // namespace hall
