#include "engine/device/system_info.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <fstream>
#include <thread>

namespace engine {
namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    return s.substr(b);
}

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    return Trimmed(line);
}

}  // namespace

std::string SystemInfo::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

int SystemInfo::systemMemorySize() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    const unsigned long long bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
    return static_cast<int>(bytes / (1024ULL * 1024ULL));
}

std::string SystemInfo::processorType() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            if (auto colon = line.find(':'); colon != std::string::npos) return Trimmed(line.substr(colon + 1));
        }
    }
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : std::string("n/a");
}

int SystemInfo::processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

std::string SystemInfo::deviceModel() {
    std::string model = FirstLine("/sys/class/dmi/id/product_name");
    return model.empty() ? std::string("PC") : model;
}

std::string SystemInfo::deviceName() {
    utsname u{};
    return uname(&u) == 0 ? std::string(u.nodename) : std::string("n/a");
}

std::string SystemInfo::deviceType() { return "Desktop"; }

std::string SystemInfo::deviceUniqueIdentifier() {
    std::string id = FirstLine("/etc/machine-id");
    if (id.empty()) id = FirstLine("/var/lib/dbus/machine-id");
    return id.empty() ? std::string("n/a") : id;
}

}  // namespace engine
