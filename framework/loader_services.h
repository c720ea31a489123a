#pragma once
// The archive loader's part of the host services, and its connection to the engine (the asset
// resolver, the routines it runs on Main).
#include "framework/host_services.h"

namespace HallFramework {
LoaderServices LoaderHostServices();
// Once before the first frame.
void ConnectLoaderToEngine();
}  // namespace HallFramework
