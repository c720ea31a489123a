/*
 * Turns each scripted click into a press on its own frame and a release on the next: a click at
 * frame 5 goes down on 5, up on 6.
 */
#include "app/scripted_input.h"

#include "engine/core/input.h"

namespace app {

void InjectScriptedInput(const Options& options, long frame) {
    for (const ScriptedClick& c : options.clicks) {
        if (frame == c.frame) {
            engine::Input::InjectMousePosition({c.x, c.y, 0});
            engine::Input::InjectMouseButton(0, true);
        } else if (frame == c.frame + 1) {
            engine::Input::InjectMousePosition({c.x, c.y, 0});
            engine::Input::InjectMouseButton(0, false);
        }
    }
}

}  // namespace app
