#pragma once
// The runtime-permission service: asks without a prompt whether a permission is granted, and
// requests one, answering through exactly one event of the request's callback set. Answers reach
// the callbacks on the main thread whatever thread the platform answers on, so handlers may call
// scripts directly. The platform side is a provider: the desktop grants everything; tests plug in
// a scripted one.
#include <functional>
#include <memory>
#include <string>

#include "engine/device/permission.h"

namespace engine {

enum class PermissionAnswer { Granted, Denied, DeniedAndDontAskAgain };

class PermissionProvider {
public:
    virtual ~PermissionProvider() = default;
    virtual bool IsGranted(const std::string& permission) = 0;
    // Shows the prompt; calls `answer` once, later, from any thread (or never, when dismissed).
    virtual void Request(const std::string& permission, std::function<void(PermissionAnswer)> answer) = 0;
};

// Desktop: nothing to ask, every permission is granted; a request is answered on the next frame.
class DesktopPermissionProvider : public PermissionProvider {
public:
    bool IsGranted(const std::string& permission) override;
    void Request(const std::string& permission, std::function<void(PermissionAnswer)> answer) override;
};

class Permission {
public:
    static bool HasUserAuthorizedPermission(const std::string& permission);
    // `callbacks` may be empty: the prompt still shows and its answer goes nowhere.
    static void RequestUserPermission(const std::string& permission, std::shared_ptr<PermissionCallbacks> callbacks);

    static void SetProvider(std::shared_ptr<PermissionProvider> provider);
    static void ResetForTests();
};

}  // namespace engine
