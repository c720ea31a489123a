#pragma once
// The host's side of the Android activity boundary: holds the running activity, calls its
// methods by name and receives the permission answers.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/device/java_interop.h"
#include "engine/device/permission.h"

namespace hall {

class AndroidSDKManager : public engine::Behaviour {
public:
    static engine::Ref<AndroidSDKManager> instance;
    static AndroidSDKManager* Instance() { return instance.get(); }
    static engine::JavaObject m_JavaActivity;
    static std::shared_ptr<engine::PermissionCallbacks> m_PermissionCallbacks;
    // TALMOREX_NotificationToLua.OnPermissionCallback (name, code); filled by the notification hubs.
    static std::function<void(const std::string& permission, int code)> raisePermissionCallback;

    // Publishes the component in `instance`.
    void Awake() override;

    // Takes the running activity from the player class and makes the permission callback set.
    void Init();
    void Copy2Clipboard(const std::string& input);

    void OnPermissionGranted(const std::string& permissionName);
    void OnPermissionDenied(const std::string& permissionName);
    void OnPermissionDeniedAndDontAskAgain(const std::string& permissionName);

    static void ResetForTests();
};

}  // namespace hall
