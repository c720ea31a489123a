#pragma once
// Identity of the main thread and the queue of engine platform callbacks that must run on it.
#include <functional>

namespace engine {

class MainThread {
public:
    // The thread that calls this becomes the main thread (by default the thread that ran static
    // initialisation, i.e. the one that runs main()).
    static void Adopt();
    static bool IsCurrent();
    // Queues work from any thread; Drain runs it on the main thread in posting order.
    static void Post(std::function<void()> work);
    static void Drain();
    static void ResetForTests();
};

#define ENGINE_ASSERT_MAIN_THREAD() ::engine::detail::AssertMainThread(__func__)

namespace detail {
void AssertMainThread(const char* where);
}

}  // namespace engine
