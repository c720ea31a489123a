#pragma once
// Start-up choices of the executable that the host's subsystems read.
#include <string>

namespace HallFramework {

struct HostOptions {
    // Folder of unpacked scripts (the script loader's developer mode); empty: scripts come from
    // the archives.
    static std::string scriptsFolder;
};

}  // namespace HallFramework
