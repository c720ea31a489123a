#pragma once
// Errors crossing the host/script boundary.
#include <stdexcept>
#include <string>

namespace lua {

// A script error that reached host code: the script's message and the traceback at the error.
class LuaException : public std::runtime_error {
public:
    LuaException(std::string message, std::string traceback)
        : std::runtime_error(message + (traceback.empty() ? "" : "\n" + traceback)),
          message_(std::move(message)),
          traceback_(std::move(traceback)) {}
    const std::string& message() const { return message_; }
    const std::string& traceback() const { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

// Raised by argument checks inside bound functions; turned into a script error at the calling line.
class ArgError : public std::runtime_error {
public:
    ArgError(int index, std::string detail)
        : std::runtime_error("bad argument #" + std::to_string(index) + " (" + detail + ")"),
          index_(index),
          detail_(std::move(detail)) {}
    int index() const { return index_; }
    const std::string& detail() const { return detail_; }

private:
    int index_;
    std::string detail_;
};

}  // namespace lua
