/*
 * Defines the settings with their defaults, which ResetForTests repeats by hand: a default changed
 * above must be changed there too.
 */
#include "framework/host_options.h"

namespace HallFramework {

std::string HostOptions::scriptsFolder;
std::chrono::microseconds HostOptions::releaseFrameBudget{4000};
ManifestLimits HostOptions::manifestLimits;
// 16 * 1,048,576 = 16,777,216 bytes.
std::uint64_t HostOptions::logFileMaxBytes = 16ull << 20;

void HostOptions::ResetForTests() {
    scriptsFolder.clear();
    releaseFrameBudget = std::chrono::microseconds(4000);
    manifestLimits = ManifestLimits();
    logFileMaxBytes = 16ull << 20;
}

}  // namespace HallFramework
