#pragma once
// The executable's command line.
#include <filesystem>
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
    std::string scriptsDir;             // empty: scripts come from the archives
    std::optional<long> frames;         // none: run until quit
    std::string platform = "android";   // android | ios | linux
    bool window = false;                // false: headless (EGL surfaceless, no display needed)
    bool audio = false;                 // false: the mixer's null output, a tone for a microphone
    std::string microphoneFile;         // a WAV file the microphone records instead
    std::string snapshotPath;           // PNG of the last frame (or of snapshotFrame)
    std::optional<long> snapshotFrame;  // 1-based frame to take the snapshot of
    std::optional<float> fixedStep;     // seconds per frame, replacing the real clock
    std::vector<ScriptedClick> clicks;  // --click X,Y@FRAME, in the order given
    bool devConsole = false;            // the developer console works in this run
    bool keepRunning = false;           // a failed start script leaves the hall running (console work)
    bool fresh = false;                 // release the package into the data folder again
    std::string logLevel = "log";       // error | warning | log: the least severe lines on stderr
    bool quiet = false;                 // no log lines on stderr
};

enum class ParseOutcome { Run, Help, Version, Error };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    Options options;
    std::string error;  // for Error: what is wrong, in one line
};

// The folder of the running executable: the install folder.
std::filesystem::path ExecutableFolder();

// Parses argv with getopt_long: --opt=value and --opt value, -- ends the options.
ParseResult ParseOptions(int argc, char** argv);
// The one-line reminder printed under a usage error.
std::string Usage();
// Every option with its default (the folders as resolved on this machine).
std::string Help();

}  // namespace app
