#pragma once
// The sound side of a run: the mixer's output and the microphone's devices, as the options ask.
#include <string>

#include "app/options.h"

namespace app {

// False, with `error` set, when the microphone file cannot be used. A device output that does not
// open falls back to the null output with a warning.
bool StartAudio(const Options& options, std::string& error);
void StopAudio();

}  // namespace app
