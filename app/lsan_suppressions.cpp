// Leak-checker suppressions built into the executable (read only by a sanitizer build).
//
// lua-cjson keeps its encode buffer in a config object that Lua owns and frees in its finaliser. The
// host never closes its Lua state (it has no shutdown sequence), and LuaJIT's own memory lies outside
// the leak checker's view, so the buffer looks unreferenced at exit although it is owned until then.
extern "C" const char* __lsan_default_suppressions() { return "leak:strbuf_init\n"; }
