#pragma once
// The runtime's own Lua scripts, embedded at build time.
#include <string_view>

namespace lua {

class State;

// Value types: run when the state is made, so host code can push vectors at once.
void RunValueScripts(State& state);
// Frame-waiting globals and per-frame events: run when the state starts.
void RunRuntimeScripts(State& state);

namespace embedded {
std::string_view Script(std::string_view name);  // the text of scripts/<name>.lua
}

}  // namespace lua
