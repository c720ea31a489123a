#pragma once
// The script API's table of contents: every class, enumeration, static library and delegate
// constructor scripts may use, registered once per state in a fixed order.
#include <functional>
#include <string>
#include <vector>

#include "binding/state.h"

namespace hall {

// The registration steps, in the order Bind runs them. Each subsystem adds its registration
// function to its step at start-up; within a step functions run in the order they were added.
enum class BindStep {
    GlobalClasses,      // own classes of the global module (components, hubs, utilities, games)
    GlobalDelegates,    // TALMOREX_CSFunction, DragCallBack, AnimCallback, ...
    Engine,             // the engine's module tree (Engine, Engine.UI, Engine.EventSystems, ...)
    LanguageDelegates,  // generic action / predicate / comparison / function types
    HallFramework,      // HallFramework.Util, ... TALMOREX_ThreadDownloadFile
    Skeleton,           // skeletal-animation runtime
    Tween,              // tween library
    Vantro,             // Vantro.UITweenRotation
    AnalyticsAndAudio,  // analytics class, audio middleware
    IO,                 // IO.TALMOREX_Launcher, ... IO.TALMOREX_WebSocketDelegate
    HttpAndLists,       // HTTP/WebSocket package, virtualised list package
    Games,              // QMR, SG_BJL
    OwnerDelegates,     // delegate constructors in modules named after their owners
    Count
};

class LuaBinder {
public:
    using Registrar = std::function<void(lua::State&)>;
    static void Add(BindStep step, Registrar registrar);
    // Registers everything into the state (and logs the time it took).
    static void Bind(lua::State& state);
    // Drops every added registration function (the built-in ones stay).
    static void ResetForTests();
};

// The alias script: prefix-free names for the classes whose host names carry the build prefix.
class LuaWrapCompatible {
public:
    static const std::string& LuaWrapStr();
};

// One line group of the alias script: `name` keeps its name (plain) or is reached without the
// prefix (`prefixedName` set); `module` is the dotted module ("" for the globals).
struct AliasEntry {
    std::string module;
    std::string name;
    std::string prefixedName;
};

// Builds alias text from entries: a plain line per kept name, a module line before the first
// renamed class of each named module, and a rename-then-nil pair per prefixed class (CR LF).
std::string BuildAliasScript(const std::vector<AliasEntry>& entries);

}  // namespace hall
