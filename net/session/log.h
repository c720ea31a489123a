#pragma once
// The session library's logging interface. Any thread may log at any time; loggers never throw.
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

using LogArgs = std::vector<std::string>;

// Composite formatting: "{0}", "{1}", ... are replaced by the arguments; "{{" and "}}" are braces.
std::string FormatComposite(const std::string& format, const LogArgs& args);

class ILog {
public:
    virtual ~ILog() = default;
    virtual void Debug(const std::string& text) = 0;
    virtual void Error(const std::string& text) = 0;
    virtual void Error(const std::string& format, const LogArgs& args) = 0;
    virtual void Fatal(const std::string& format, const LogArgs& args) = 0;
    virtual void Info(const std::string& format, const LogArgs& args) = 0;
    virtual void Warn(const std::string& text) = 0;
    virtual void Warn(const std::string& format, const LogArgs& args) = 0;
    virtual void Exception(const std::string& text, const std::exception& error) = 0;
};

// Drops every entry: for benchmarks and fuzzing, where log output would only cost time.
class NullLogger : public ILog {
public:
    void Debug(const std::string&) override {}
    void Error(const std::string&) override {}
    void Error(const std::string&, const LogArgs&) override {}
    void Fatal(const std::string&, const LogArgs&) override {}
    void Info(const std::string&, const LogArgs&) override {}
    void Warn(const std::string&) override {}
    void Warn(const std::string&, const LogArgs&) override {}
    void Exception(const std::string&, const std::exception&) override {}
};

// Writes one line per entry to standard output.
class DefaultLogger : public ILog {
public:
    void Debug(const std::string& text) override;
    void Error(const std::string& text) override;
    void Error(const std::string& format, const LogArgs& args) override;
    void Fatal(const std::string& format, const LogArgs& args) override;
    void Info(const std::string& format, const LogArgs& args) override;
    void Warn(const std::string& text) override;
    void Warn(const std::string& format, const LogArgs& args) override;
    void Exception(const std::string& text, const std::exception& error) override;

private:
    void WriteLine(const std::string& line);
};

// The logger the whole library writes to; starts as a DefaultLogger.
class Logger {
public:
    static std::shared_ptr<ILog> Ins();
    static void SetIns(std::shared_ptr<ILog> logger);
};

}  // namespace quarn
