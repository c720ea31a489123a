/*
 * Describes the running program for log dumps, from an installed provider or else from built-in
 * defaults. The one provider is shared by all callers behind g_mutex.
 */
#include "devtools/debug_log_environment.h"

#include <mutex>

#include "engine/core/application.h"

namespace Assets::Common::Tool {
namespace {

std::mutex g_mutex;
DebugLogEnvironmentProvider g_provider;

std::string RunningPlatformName() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: return "Android";
        case engine::RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case engine::RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    }
    // Reached for a platform value outside the cases above.
    return "LinuxPlayer";
}

// The engine stand-in has no product, version or device read-outs yet; these name the stand-in.
DebugLogEnvironment DefaultEnvironment() {
    const std::string& folder = engine::Application::persistentDataPath();
    // An empty folder becomes the current directory.
    return {folder.empty() ? std::string(".") : folder, RunningPlatformName(), "Talmorex Hall Engine", "1.0",
            "Linux desktop"};
}

}  // namespace

DebugLogEnvironment CurrentDebugLogEnvironment() {
    DebugLogEnvironmentProvider provider;
    {
        std::lock_guard lock(g_mutex);
        // Working on a copy lets the provider run unlocked, so it may itself call
        // SetDebugLogEnvironmentProvider without deadlocking.
        provider = g_provider;
    }
    return provider ? provider() : DefaultEnvironment();
}

// An empty function brings the defaults back.
void SetDebugLogEnvironmentProvider(DebugLogEnvironmentProvider provider) {
    std::lock_guard lock(g_mutex);
    g_provider = std::move(provider);
}

}  // namespace Assets::Common::Tool
