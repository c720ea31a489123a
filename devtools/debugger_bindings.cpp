/*
 * Makes the debug overlays known to the engine's type registry, for scene data, and to Lua, for
 * scripts. RegisterDebuggerBindings runs the type registration first and then builds the two Lua
 * classes. Fields are exposed under their C++ names, so renaming one here breaks the scenes and
 * scripts that use it.
 */
#include "devtools/debugger_bindings.h"

#include <utility>

#include "binding/lua.h"
#include "devtools/debug_view.h"
#include "devtools/dgs_detail_debugger.h"
#include "devtools/dgs_simple_debugger.h"
#include "engine/core/type_registry.h"

namespace hall {

void RegisterDebuggerTypes() {
    static bool done = false;
    // std::exchange returns the old value while setting the flag, so the first call goes on and
    // later ones return at once.
    if (std::exchange(done, true)) return;
    auto& registry = engine::TypeRegistry::Instance();
    // Scene data places the developer console; it does nothing unless the build or a setting
    // allows it.
    registry.Register<Assets::Common::Tool::DebugView>("Assets.Common.Tool.DebugView").base<engine::Behaviour>();
    registry.Register<DGS_DetailDebugger>("DGS_DetailDebugger")
        .base<engine::Behaviour>()
        .field("_allowDebugging", &DGS_DetailDebugger::_allowDebugging);
    registry.Register<DGS_SimpleDebugger>("DGS_SimpleDebugger")
        .base<engine::Behaviour>()
        .field("windowRect", &DGS_SimpleDebugger::windowRect)
        .field("OnMemoryGUI", &DGS_SimpleDebugger::OnMemoryGUI)
        .field("MaxMonoUsedM", &DGS_SimpleDebugger::MaxMonoUsedM)
        .field("MaxAllMemory", &DGS_SimpleDebugger::MaxAllMemory)
        .field("MaxFPS", &DGS_SimpleDebugger::MaxFPS);
}

void RegisterDebuggerBindings(lua::State& state) {
    RegisterDebuggerTypes();
    using Detail = DGS_DetailDebugger;
    // The two names behave differently: allowDebugging goes through set_allowDebugging, which also
    // subscribes to the log, while _allowDebugging reads or writes the bare field and subscribes
    // nothing.
    lua::ClassBuilder<Detail>(state, "DGS_DetailDebugger")
        .base<engine::Behaviour>()
        .staticProp("Instance", [] { return Detail::Instance; })
        .setOnly("allowDebugging", [](Detail& d, bool v) { d.set_allowDebugging(v); })
        .prop("_allowDebugging", &Detail::_allowDebugging);

    using Simple = DGS_SimpleDebugger;
    lua::ClassBuilder<Simple>(state, "DGS_SimpleDebugger")
        .base<engine::Behaviour>()
        .staticProp("Instance", [] { return Simple::Instance; })
        .prop("windowRect", &Simple::windowRect)
        .prop("OnMemoryGUI", &Simple::OnMemoryGUI)
        .prop("MaxMonoUsedM", &Simple::MaxMonoUsedM)
        .prop("MaxAllMemory", &Simple::MaxAllMemory)
        .prop("MaxFPS", &Simple::MaxFPS);
}

}  // namespace hall
