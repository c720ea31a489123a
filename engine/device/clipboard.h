#pragma once
// The system clipboard. On the desktop stand-in it is a process-wide text slot, unless a window
// hands it the desktop's clipboard.
#include <functional>
#include <string>

namespace engine {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
    // Routes the clipboard through a platform's (empty functions: back to the text slot).
    static void SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get);
};

}  // namespace engine
