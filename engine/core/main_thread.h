#pragma once
// Identity of the main thread and the queue of engine platform callbacks that must run on it.
#include <cstddef>
#include <functional>

namespace engine {

class MainThread {
public:
    // The thread that calls this becomes the main thread (by default the thread that ran static
    // initialisation, i.e. the one that runs main()).
    static void Adopt();
    static bool IsCurrent();
    // Queues work from any thread; Drain runs it on the main thread in posting order. Another thread
    // posting to a full queue waits for the main thread to make room, at most PostWaitMs (then it
    // queues anyway: a main thread waiting on that thread must not deadlock it); the main thread
    // never waits.
    static void Post(std::function<void()> work);
    static void Drain();
    // Entries queued and not yet taken by a drain.
    static std::size_t Pending();

    static inline std::size_t QueueCapacity = 65536;
    static inline int PostWaitMs = 1000;
    static void ResetForTests();
};

#define ENGINE_ASSERT_MAIN_THREAD() ::engine::detail::AssertMainThread(__func__)

namespace detail {
void AssertMainThread(const char* where);
}

}  // namespace engine
