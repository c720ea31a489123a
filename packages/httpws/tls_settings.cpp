#include "packages/httpws/tls_settings.h"

#include <mutex>

namespace httpws {
namespace {
std::mutex g_mutex;
std::string g_caFile;
}  // namespace

void TlsSettings::SetCaFile(std::string path) {
    std::lock_guard lock(g_mutex);
    g_caFile = std::move(path);
}

std::string TlsSettings::CaFile() {
    std::lock_guard lock(g_mutex);
    return g_caFile;
}

}  // namespace httpws
