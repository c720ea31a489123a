#pragma once
// The runtime's own Lua scripts, embedded at build time.
#include <string_view>

#include "binding/handles.h"

namespace lua {

class State;

// What the runtime's start gives the host: the functions that raise the per-frame events.
struct RuntimeHooks {
    Table loop;  // { Update, LateUpdate, FixedUpdate }
};

// Value types: run when the state is made, so host code can push vectors at once.
void RunValueScripts(State& state);
// Frame-waiting globals and per-frame events: run when the state starts.
void RunRuntimeScripts(State& state);

namespace embedded {
std::string_view Script(std::string_view name);  // the text of scripts/<name>.lua
}

}  // namespace lua
