#include "devtools/debug_log_environment.h"

#include <filesystem>
#include <mutex>

namespace Assets::Common::Tool {
namespace {

std::mutex g_mutex;
DebugLogEnvironmentProvider g_provider;

DebugLogEnvironment DefaultEnvironment() {
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    return {ec ? std::string(".") : here.string(), "LinuxPlayer", "Talmorex Hall Engine", "1.0", "Linux desktop"};
}

}  // namespace

DebugLogEnvironment CurrentDebugLogEnvironment() {
    DebugLogEnvironmentProvider provider;
    {
        std::lock_guard lock(g_mutex);
        provider = g_provider;
    }
    return provider ? provider() : DefaultEnvironment();
}

void SetDebugLogEnvironmentProvider(DebugLogEnvironmentProvider provider) {
    std::lock_guard lock(g_mutex);
    g_provider = std::move(provider);
}

}  // namespace Assets::Common::Tool
