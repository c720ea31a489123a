#pragma once
// The system clipboard. On the desktop stand-in it is a process-wide text slot.
#include <string>

namespace engine {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
};

}  // namespace engine
