#pragma once
#include <functional>

#include "engine/core/routine.h"

namespace HallFramework {

// A routine queued for the main thread, and what to run once it has ended.
struct RoutineCommand {
    engine::Routine Enumerator;
    std::function<void()> OnComplete;  // may be empty
};

}  // namespace HallFramework
