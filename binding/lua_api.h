#pragma once
// The one place that includes the LuaJIT C API.
#include <lua.hpp>
