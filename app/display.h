#pragma once
// Where the executable's frames go: a desktop window (--window) or the headless target, and the
// snapshot the command line asks for. When neither can be made the host runs without pictures.
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class HeadlessTarget;
class SdlWindow;
}  // namespace engine

namespace app {

class Display {
public:
    explicit Display(const Options& options);
    ~Display();

    // Window events into the engine; false once the window was closed.
    bool PumpEvents();
    // After frame `frame` (1-based): shows it and takes the asked-for snapshot.
    void FrameDone(long frame);
    // Writes the last-frame snapshot when one was asked for and not yet taken; false on failure.
    bool Finish();
    bool drawing() const;

private:
    bool WriteSnapshot();
    Options options_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::HeadlessTarget> headless_;
    bool snapshotTaken_ = false;
    bool snapshotFailed_ = false;
};

}  // namespace app
