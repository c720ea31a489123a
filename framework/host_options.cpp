#include "framework/host_options.h"

namespace HallFramework {
std::string HostOptions::scriptsFolder;
}
