#include "net/engine_logger.h"

#include <stdexcept>

#include "engine/core/debug.h"
#include "net/ui_loop.h"

namespace IO {

namespace {

enum class Level { Info, Warning, Error, Exception };

void WriteNow(Level level, const std::string& text) {
    switch (level) {
        case Level::Info: engine::Debug::Log(text); break;
        case Level::Warning: engine::Debug::LogWarning(text); break;
        case Level::Error: engine::Debug::LogError(text); break;
        case Level::Exception: engine::Debug::LogException(std::runtime_error(text)); break;
    }
}

// Through the pump when there is one; without a pump the engine log takes the entry directly (it
// is thread-safe), so nothing is lost and a logging call never fails.
void Write(Level level, std::string text) noexcept {
    try {
        if (UiLoop::HasIns()) {
            UiLoop::PerformOnIns([level, text] { WriteNow(level, text); });
            return;
        }
    } catch (...) {
        // The pump went away between the check and the hand-over: write directly below.
    }
    try {
        WriteNow(level, text);
    } catch (...) {}
}

}  // namespace

void TALMOREX_EngineLogger::Debug(const std::string& message) { Write(Level::Info, message); }
void TALMOREX_EngineLogger::Error(const std::string& message) { Write(Level::Error, message); }
void TALMOREX_EngineLogger::Error(const std::string& format, const quarn::LogArgs& args) {
    Write(Level::Error, quarn::FormatComposite(format, args));
}
void TALMOREX_EngineLogger::Fatal(const std::string& format, const quarn::LogArgs& args) {
    Write(Level::Error, quarn::FormatComposite(format, args));
}
void TALMOREX_EngineLogger::Info(const std::string& format, const quarn::LogArgs& args) {
    Write(Level::Info, quarn::FormatComposite(format, args));
}
void TALMOREX_EngineLogger::Warn(const std::string& message) { Write(Level::Warning, message); }
void TALMOREX_EngineLogger::Warn(const std::string& format, const quarn::LogArgs& args) {
    Write(Level::Warning, quarn::FormatComposite(format, args));
}
void TALMOREX_EngineLogger::Exception(const std::string&, const std::exception& error) {
    Write(Level::Exception, error.what());
}
void TALMOREX_EngineLogger::Debug(const std::string& format, const quarn::LogArgs& args) {
    Write(Level::Info, quarn::FormatComposite(format, args));
}
void TALMOREX_EngineLogger::Fatal(const std::string& message) { Write(Level::Error, message); }
void TALMOREX_EngineLogger::Info(const std::string& message) { Write(Level::Info, message); }

}  // namespace IO
