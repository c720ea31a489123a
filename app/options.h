#pragma once
// The executable's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

// A left click injected as the window would: pressed in `frame` (1-based), released in the next.
// Screen pixels from the bottom-left corner, as the engine's pointer positions are.
struct ScriptedClick {
    float x = 0, y = 0;
    long frame = 1;
};

struct Options {
    std::string packageDir;
    std::string dataDir;
    std::string scriptsDir;            // empty: scripts come from the archives
    std::optional<long> frames;        // none: run until quit
    std::string platform = "android";  // android | ios | linux
    bool window = false;               // false: headless (EGL surfaceless, no display needed)
    std::string snapshotPath;          // PNG of the last frame (or of snapshotFrame)
    std::optional<long> snapshotFrame; // 1-based frame to take the snapshot of
    std::optional<float> fixedStep;    // seconds per frame, replacing the real clock
    std::vector<ScriptedClick> clicks; // --click X,Y@FRAME, in the order given
};

// Parses argv; on a bad command line returns none and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string Usage();

}  // namespace app
