#include "engine/device/clipboard.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::string g_text;
std::function<void(const std::string&)> g_set;
std::function<std::string()> g_get;
}  // namespace

void Clipboard::SetText(const std::string& text) {
    std::lock_guard lock(g_mutex);
    if (g_set)
        g_set(text);
    else
        g_text = text;
}

std::string Clipboard::GetText() {
    std::lock_guard lock(g_mutex);
    return g_get ? g_get() : g_text;
}

void Clipboard::SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get) {
    std::lock_guard lock(g_mutex);
    g_set = std::move(set);
    g_get = std::move(get);
}

}  // namespace engine
