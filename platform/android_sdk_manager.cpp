#include "platform/android_sdk_manager.h"

#include "engine/device/activity.h"

namespace hall {

engine::Ref<AndroidSDKManager> AndroidSDKManager::instance;
engine::JavaObject AndroidSDKManager::m_JavaActivity;
std::shared_ptr<engine::PermissionCallbacks> AndroidSDKManager::m_PermissionCallbacks;
std::function<void(const std::string&, int)> AndroidSDKManager::raisePermissionCallback;

void AndroidSDKManager::Awake() { instance = engine::Ref<AndroidSDKManager>(this); }

void AndroidSDKManager::Init() {
    {
        engine::JavaClass player(engine::kPlayerJavaClass);
        m_JavaActivity = player.GetStatic<engine::JavaObject>(engine::kCurrentActivityField);
    }
    auto callbacks = std::make_shared<engine::PermissionCallbacks>();
    // Handlers hold a weak reference: a destroyed bridge ignores late answers.
    engine::Ref<AndroidSDKManager> self(this);
    callbacks->PermissionDenied.push_back([self](const std::string& p) {
        if (auto* b = self.get()) b->OnPermissionDenied(p);
    });
    callbacks->PermissionGranted.push_back([self](const std::string& p) {
        if (auto* b = self.get()) b->OnPermissionGranted(p);
    });
    callbacks->PermissionDeniedAndDontAskAgain.push_back([self](const std::string& p) {
        if (auto* b = self.get()) b->OnPermissionDeniedAndDontAskAgain(p);
    });
    m_PermissionCallbacks = std::move(callbacks);
}

void AndroidSDKManager::Copy2Clipboard(const std::string& input) { m_JavaActivity.Call("copy2Clipboard", input); }

void AndroidSDKManager::OnPermissionGranted(const std::string& permissionName) {
    if (raisePermissionCallback) raisePermissionCallback(permissionName, 0);
}

void AndroidSDKManager::OnPermissionDenied(const std::string& permissionName) {
    if (raisePermissionCallback) raisePermissionCallback(permissionName, 1);
}

void AndroidSDKManager::OnPermissionDeniedAndDontAskAgain(const std::string& permissionName) {
    if (raisePermissionCallback) raisePermissionCallback(permissionName, 2);
}

void AndroidSDKManager::ResetForTests() {
    instance.reset();
    m_JavaActivity.Dispose();
    m_PermissionCallbacks.reset();
    raisePermissionCallback = {};
}

}  // namespace hall
