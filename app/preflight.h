#pragma once
// Checks made before the hall boots, so that a hall that cannot start says why in one line
// instead of logging and running on.
#include <string>

#include "app/options.h"

namespace app {

// Empty when the folders can boot a hall; else the one line that says what is missing.
std::string CheckFolders(const Options& options);

}  // namespace app
