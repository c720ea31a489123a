#include "app/stderr_log.h"

#include <cstdio>

#include "engine/core/debug.h"

namespace app {
namespace {

int Severity(engine::LogType type) {
    switch (type) {
        case engine::LogType::Log: return 0;
        case engine::LogType::Warning: return 1;
        default: return 2;
    }
}

}  // namespace

void EchoLogToStderr(const std::string& least) {
    const int floor = least == "error" ? 2 : least == "warning" ? 1 : 0;
    // Threaded: a line shows when it is logged, from whichever thread, as the engine's own echo does.
    engine::Debug::AddThreadedHandler([floor](const std::string& message, const std::string&, engine::LogType type) {
        if (Severity(type) < floor) return;
        const auto name = engine::LogTypeName(type);
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(name.size()), name.data(), message.c_str());
    });
}

}  // namespace app
