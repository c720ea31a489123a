#pragma once
// SDL key codes to the engine's; keys the engine does not name map to None.
#include "engine/core/input.h"

namespace engine {

KeyCode KeyFromSdl(int sdlKey);

}  // namespace engine
