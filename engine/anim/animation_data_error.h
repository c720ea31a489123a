#pragma once
// A malformed clip or controller file: the same error scene files raise, naming the file and the
// field at fault.
#include "engine/data/scene_format.h"

namespace engine {

using AnimationDataError = SceneFormatError;

}  // namespace engine
