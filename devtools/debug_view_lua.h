#pragma once
// The console's way into the host's script state: run a chunk under a name, read a global, read
// a table field. Every call finds the state anew, so a closed state is never touched.
#include <string>

#include "binding/handles.h"

namespace lua {
class State;
}

namespace Assets::Common::Tool::console_lua {

// The live state of the script host; null when there is none.
lua::State* CurrentState();
// Runs a chunk; a compile or run error throws lua::LuaException.
void Run(const std::string& code, const std::string& chunkName = "chunk");
// The same with the JIT off for the chunk and an instruction-count hook that stops it once it has
// run for `seconds`: a pasted loop that never ends is reported instead of hanging the host.
void RunBounded(const std::string& code, const std::string& chunkName, double seconds);
lua::Value Global(const std::string& name);
// The global table of that name through the script host (a handle the caller lets go of).
lua::Table GetTable(const std::string& name);
lua::Value Field(const lua::Table& table, const char* key);
lua::Value Index(const lua::Table& table, int index);

}  // namespace Assets::Common::Tool::console_lua
