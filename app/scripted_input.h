#pragma once
// Replays the command line's clicks into engine::Input, so headless runs can press buttons and
// their pictures show what follows.
#include "app/options.h"

namespace app {

// Call before stepping frame `frame` (1-based).
void InjectScriptedInput(const Options& options, long frame);

}  // namespace app
