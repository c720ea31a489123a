#pragma once
// What the device says about itself, read from Linux: the kernel (uname), memory (sysinfo), the
// processor (/proc/cpuinfo), the host name and the machine id. The graphics figures come from the
// render device, which knows its GL strings.
#include <string>

namespace engine {

class SystemInfo {
public:
    static std::string operatingSystem();
    // Megabytes of physical memory.
    static int systemMemorySize();
    static std::string processorType();
    static int processorCount();
    static std::string deviceModel();
    static std::string deviceName();
    static std::string deviceType();
    // Stable per machine (the machine id); "n/a" when it cannot be read.
    static std::string deviceUniqueIdentifier();
};

}  // namespace engine
