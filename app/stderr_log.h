#pragma once
// The log lines the command line asks to see on stderr; outLog.txt keeps every line regardless.
#include <string>

namespace app {

// Shows lines at least as severe as `least` ("error", "warning" or "log") on stderr, each as
// "[Type] message"; the error kinds (Error, Assert, Exception) rank alike.
void EchoLogToStderr(const std::string& least);

}  // namespace app
