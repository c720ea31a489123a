#pragma once
// A script function that other threads may copy and drop.
#include <memory>

#include "binding/handles.h"

namespace lua {

using SharedFunction = std::shared_ptr<const Function>;

// The state is main-thread only: copies share one reference, and the last release on another
// thread is handed to the main thread. Null when `fn` is not alive.
SharedFunction ShareAcrossThreads(Function fn);

}  // namespace lua
