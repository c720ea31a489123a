#pragma once
// Start-up choices of the executable and the host's settings that the subsystems read.
#include <chrono>
#include <cstdint>
#include <string>

#include "framework/formats/manifest.h"

namespace HallFramework {

struct HostOptions {
    // Folder of unpacked scripts (the script loader's developer mode); empty: scripts come from
    // the archives.
    static std::string scriptsFolder;

    // The release copies for about this long per frame, so no frame is held up by it.
    static std::chrono::microseconds releaseFrameBudget;
    // What a package's manifest may ask of the host.
    static ManifestLimits manifestLimits;
    // outLog.txt stops growing here (one line says so); 0: no cap.
    static std::uint64_t logFileMaxBytes;

    static void ResetForTests();
};

}  // namespace HallFramework
