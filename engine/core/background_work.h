#pragma once
// Work the engine runs off the main thread (archive opens and the like) counts itself here.
// Repeatable runs wait for it between frames, so what a frame sees does not hang on how fast the
// threads happened to be.
namespace engine {

class BackgroundWork {
public:
    static void Begin();
    static void End();
    static int pending();
    // Blocks until nothing is pending or `timeoutSeconds` passed; false on the time-out.
    static bool WaitIdle(double timeoutSeconds);
};

}  // namespace engine
