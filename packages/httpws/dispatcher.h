#pragma once
// Where the package raises its events. By default they go to the engine's main-thread queue;
// a host with its own pump (the script host's job pump, a test) installs its own poster.
#include <functional>

namespace httpws {

using Work = std::function<void()>;
using Poster = std::function<void(Work)>;

class EventDispatcher {
public:
    // Safe from any thread. An empty poster restores the engine's main-thread queue.
    static void Set(Poster poster);
    static void Post(Work work);
};

}  // namespace httpws
