#include "engine/device/permission_service.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/core/main_thread.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::shared_ptr<PermissionProvider> g_provider;

std::shared_ptr<PermissionProvider> Provider() {
    std::lock_guard lock(g_mutex);
    if (!g_provider) g_provider = std::make_shared<DesktopPermissionProvider>();
    return g_provider;
}

void Raise(const std::shared_ptr<PermissionCallbacks>& callbacks, const std::string& permission,
           PermissionAnswer answer) {
    if (!callbacks) return;
    switch (answer) {
        case PermissionAnswer::Granted: PermissionCallbacks::Raise(callbacks->PermissionGranted, permission); break;
        case PermissionAnswer::Denied: PermissionCallbacks::Raise(callbacks->PermissionDenied, permission); break;
        case PermissionAnswer::DeniedAndDontAskAgain:
            PermissionCallbacks::Raise(callbacks->PermissionDeniedAndDontAskAgain, permission);
            break;
    }
}

}  // namespace

bool DesktopPermissionProvider::IsGranted(const std::string&) { return true; }

void DesktopPermissionProvider::Request(const std::string&, std::function<void(PermissionAnswer)> answer) {
    MainThread::Post([answer = std::move(answer)] { answer(PermissionAnswer::Granted); });
}

bool Permission::HasUserAuthorizedPermission(const std::string& permission) {
    return Provider()->IsGranted(permission);
}

void Permission::RequestUserPermission(const std::string& permission, std::shared_ptr<PermissionCallbacks> callbacks) {
    // One answer per request, even when a platform answers twice.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    Provider()->Request(permission, [permission, callbacks = std::move(callbacks), answered](PermissionAnswer a) {
        if (answered->exchange(true)) return;
        if (MainThread::IsCurrent())
            Raise(callbacks, permission, a);
        else
            MainThread::Post([permission, callbacks, a] { Raise(callbacks, permission, a); });
    });
}

void Permission::SetProvider(std::shared_ptr<PermissionProvider> provider) {
    std::lock_guard lock(g_mutex);
    g_provider = std::move(provider);
}

void Permission::ResetForTests() { SetProvider(nullptr); }

}  // namespace engine
