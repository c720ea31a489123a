#pragma once
// The one network event-loop thread both launchers share: started by the first Init, ended when the
// last launcher with sessions lets it go, and started again by a later Init.
#include <chrono>
#include <cstddef>

namespace IO {

class NetworkLoop {
public:
    // Starts the thread unless it runs; a thread that is ending is waited for first. Main thread.
    static void Ensure();
    // Hands the loop its Stop; the thread ends after the jobs already queued. Main thread.
    static void End();
    static bool Running();
    // Ends the loop and joins its thread if it ends before the deadline; else lets it go (exit).
    static void Join(std::chrono::steady_clock::duration deadline);
    // Threads started so far in this process (tests).
    static std::size_t ThreadsStarted();
    // Ends and waits for the thread (tests).
    static void ResetForTests();
};

}  // namespace IO
