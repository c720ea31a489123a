#include "engine/device/clipboard.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::string g_text;
}  // namespace

void Clipboard::SetText(const std::string& text) {
    std::lock_guard lock(g_mutex);
    g_text = text;
}

std::string Clipboard::GetText() {
    std::lock_guard lock(g_mutex);
    return g_text;
}

}  // namespace engine
