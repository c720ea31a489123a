/*
 * Turns log calls into lines on standard output and holds the process-wide logger behind a mutex.
 * Calls with arguments go through FormatComposite first, while plain text is written as it stands,
 * braces included. Callers get their own shared_ptr, so a logger replaced through SetIns lives
 * until the last caller using it is done.
 */
#include "net/session/log.h"

#include <cstdio>
#include <mutex>

namespace quarn {

std::string FormatComposite(const std::string& format, const LogArgs& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            // For "{12}" close is i + 3 and index becomes 12. "{}", "{0:x}" and a brace that is
            // not closed fail the digits test and stay text, as does "{1}" when there is one
            // argument.
            std::size_t close = format.find('}', i);
            std::size_t index = 0;
            bool digits = close != std::string::npos && close > i + 1;
            for (std::size_t k = i + 1; digits && k < close; ++k) {
                if (format[k] < '0' || format[k] > '9')
                    digits = false;
                else
                    index = index * 10 + static_cast<std::size_t>(format[k] - '0');
            }
            if (digits && index < args.size()) {
                out += args[index];
                // Continues behind the closing brace; the inserted argument is not scanned, so
                // braces inside it come out unchanged.
                i = close;
            } else {
                out += c;  // not a placeholder we can fill: keep it as text rather than fail
            }
        } else {
            out += c;
        }
    }
    return out;
}

void DefaultLogger::WriteLine(const std::string& line) {
    // Static, so that lines from different DefaultLogger objects do not mix either: they share one
    // stdout.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void DefaultLogger::Debug(const std::string& text) { WriteLine(text); }
void DefaultLogger::Error(const std::string& text) { WriteLine(text); }
void DefaultLogger::Error(const std::string& format, const LogArgs& args) { WriteLine(FormatComposite(format, args)); }
void DefaultLogger::Fatal(const std::string& format, const LogArgs& args) { WriteLine(FormatComposite(format, args)); }
void DefaultLogger::Info(const std::string& format, const LogArgs& args) { WriteLine(FormatComposite(format, args)); }
void DefaultLogger::Warn(const std::string& text) { WriteLine(text); }
void DefaultLogger::Warn(const std::string& format, const LogArgs& args) { WriteLine(FormatComposite(format, args)); }
void DefaultLogger::Exception(const std::string& text, const std::exception& error) {
    // C++ exceptions carry no stack trace; the third field stays empty.
    WriteLine(FormatComposite("{0}:{1}:{2}", {text, error.what(), ""}));
}

namespace {
// Never destroyed, so that threads logging while the process exits find a logger.
std::mutex& LoggerMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::shared_ptr<ILog>& CurrentLogger() {
    static auto* logger = new std::shared_ptr<ILog>(std::make_shared<DefaultLogger>());
    return *logger;
}
}  // namespace

std::shared_ptr<ILog> Logger::Ins() {
    std::lock_guard lock(LoggerMutex());
    return CurrentLogger();
}

void Logger::SetIns(std::shared_ptr<ILog> logger) {
    // Null brings the default logger back, which lets callers use the result of Ins without a
    // check.
    if (!logger) logger = std::make_shared<DefaultLogger>();
    std::lock_guard lock(LoggerMutex());
    CurrentLogger() = std::move(logger);
}

}  // namespace quarn
