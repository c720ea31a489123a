#pragma once
// Everything the executable connects before the first scene loads, in the one order that works:
// scene-data types first, then the host services, then the script API's classes.
#include "app/options.h"

namespace app {

// Throws std::invalid_argument when a host service is missing.
void SetUpHost(const Options& options);
// Whether the start script failed (its error is logged; without --keep-running the run ends).
bool StartScriptFailed();

}  // namespace app
