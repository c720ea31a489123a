#pragma once
// The session library's logger as the host installs it: every entry is written to the engine log on
// the main thread, handed over through the job pump. Callable from any thread; never throws.
#include <string>

#include "net/session/log.h"

namespace IO {

class TALMOREX_EngineLogger : public quarn::ILog {
public:
    void Debug(const std::string& message) override;
    void Error(const std::string& message) override;
    void Error(const std::string& format, const quarn::LogArgs& args) override;
    void Fatal(const std::string& format, const quarn::LogArgs& args) override;
    void Info(const std::string& format, const quarn::LogArgs& args) override;
    void Warn(const std::string& message) override;
    void Warn(const std::string& format, const quarn::LogArgs& args) override;
    // Writes the engine's exception entry for `error`; `message` is not written.
    void Exception(const std::string& message, const std::exception& error) override;

    void Debug(const std::string& format, const quarn::LogArgs& args);
    void Fatal(const std::string& message);
    void Info(const std::string& message);
    void Startup() {}
    void Shutdown() {}
};

}  // namespace IO
