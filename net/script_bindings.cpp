/*
 * Exposes the network classes to Lua and adapts script values to the native callback types.
 * RegisterScriptClasses hands the registration functions to the binder, and RegisterIO fills a Lua
 * state with the launchers, their arguments, the dispatcher, the logger, the job pump and the
 * WebSocket helpers. A script function on its way to native code is wrapped in a shared handle and
 * captured in a std::function; when that is called, CallScript invokes the handle.
 */
#include "net/script_bindings.h"

#include <cstdio>
#include <mutex>

#include "binding/lua.h"
#include "binding/shared_function.h"
#include "engine/core/type_registry.h"
#include "net/dispatchers.h"
#include "net/engine_logger.h"
#include "net/global_bindings.h"
#include "net/launcher.h"
#include "net/socket_client.h"
#include "net/ui_loop.h"
#include "net/web_socket_delegate.h"
#include "scripting/lua_binder.h"

namespace IO {

namespace {

using lua::Function;
// Script handles may be dropped on the network loop (a request dropped with its session).
using ScriptFunction = lua::SharedFunction;

// The one way from native callbacks into script. A null handle, or one whose function is no longer
// alive, makes the call do nothing, so a native callback may outlive the script function it was
// made from. Whatever the script function returns is ignored.
template <class... A>
void CallScript(const ScriptFunction& fn, const A&... args) {
    if (fn && fn->IsAlive()) fn->Invoke<void>(args...);
}

// The lambda captures the handle by value, so copies of the trigger refer to the same script
// function. An empty function yields an empty Trigger rather than a lambda that does nothing,
// which lets the receiver test whether one was given.
Trigger MakeTrigger(Function fn) {
    auto h = lua::ShareAcrossThreads(std::move(fn));
    if (!h) return {};
    return [h](const std::string& name, const std::string& text, const quarn::Bytes& data) {
        CallScript(h, name, text, data);
    };
}

// The script function gets the error code first and the answer bytes second. Without a script
// function the result is an empty callback, as in MakeTrigger.
RequestCallback MakeRequestCallback(Function fn) {
    auto h = lua::ShareAcrossThreads(std::move(fn));
    if (!h) return {};
    return [h](std::uint16_t err, const quarn::Bytes& data) { CallScript(h, err, data); };
}

LagCallback MakeLagCallback(Function fn) {
    auto h = lua::ShareAcrossThreads(std::move(fn));
    if (!h) return {};
    return [h](int ms) { CallScript(h, ms); };
}

// The caller writes out the event's parameter types, which cannot be deduced because they appear
// only in the return type. MakeHandler<const WsPtr&, const std::string&> gives a std::function
// taking the socket and a text, and both are forwarded to the script in that order.
template <class... A>
std::function<void(A...)> MakeHandler(Function fn) {
    auto h = lua::ShareAcrossThreads(std::move(fn));
    if (!h) return {};
    return [h](A... args) { CallScript(h, args...); };
}

// The text form of a script value for the logger.
std::string Text(const lua::Value& v) {
    if (v.IsNil()) return "";
    if (v.IsString()) return v.AsString();
    if (v.IsBool()) return v.AsBool() ? "True" : "False";
    if (v.IsNumber()) {
        char buffer[32];
        // Fourteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3, 3.0 gives 3, and
        // 1e15 gives 1e+15. The longest finite result, a negative number with a three-digit
        // exponent, takes 21 characters and fits the buffer with its terminator.
        std::snprintf(buffer, sizeof buffer, "%.14g", v.AsNumber());
        return buffer;
    }
    // Whatever is left, such as a table or a function, gets this fixed word; its contents are not
    // read.
    return "object";
}

// Gives one text per value in the same order. A nil becomes an empty text and is not skipped, so
// later arguments keep their positions: the values 1, nil and true become "1", "" and "True".
quarn::LogArgs Texts(const std::vector<lua::Value>& values) {
    quarn::LogArgs out;
    for (const auto& v : values) out.push_back(Text(v));
    return out;
}

using ArgsPtr = std::shared_ptr<TALMOREX_LauncherArgs>;

// Fields read and written by value (texts cross as script strings).
template <class V>
auto Get(V TALMOREX_LauncherArgs::*field) {
    // The getter returns a V and not a reference, so a script never holds a reference into the
    // arguments object.
    return [field](TALMOREX_LauncherArgs& a) -> V { return a.*field; };
}
template <class V>
auto Set(V TALMOREX_LauncherArgs::*field) {
    return [field](TALMOREX_LauncherArgs& a, V v) { a.*field = std::move(v); };
}
using WsPtr = TALMOREX_WebSocketDelegate::WebSocketPtr;
using Values = std::vector<lua::Value>;
using Logger = TALMOREX_EngineLogger;

// Both launchers offer scripts the same function names with the same parameters, so a script can
// switch between them by class name alone. They differ in how Start passes the arguments on: the
// first launcher is given the object itself, the second the shared pointer to it.
void RegisterLaunchers(lua::State& s) {
    lua::ClassBuilder<TALMOREX_Launcher>(s, "IO.TALMOREX_Launcher")
        .staticLib()
        .staticFunc("Init", [] { TALMOREX_Launcher::Init(); })
        .staticFunc("Start",
                    [](std::string tag, ArgsPtr args, Function trigger) {
                        // Tested here because the pointer is dereferenced on the next line; a null
                        // one becomes a script error instead of undefined behaviour.
                        if (!args) throw engine::ScriptError("Launcher.Start: args must be set");
                        TALMOREX_Launcher::Start(tag, *args, MakeTrigger(std::move(trigger)));
                    })
        .staticFunc("Stop", [](std::string tag) { TALMOREX_Launcher::Stop(tag); })
        .staticFunc("StopAll", [] { TALMOREX_Launcher::StopAll(); })
        .staticFunc("Reconnect", [](std::string tag) { TALMOREX_Launcher::Reconnect(tag); })
        .staticFunc("Sub", [](std::string tag, std::string subject) { TALMOREX_Launcher::Sub(tag, subject); })
        .staticFunc("Request",
                    [](std::string tag, lua::Bytes data, Function cb) {
                        TALMOREX_Launcher::Request(tag, std::move(data), MakeRequestCallback(std::move(cb)));
                    })
        .staticFunc("Push", [](std::string tag, lua::Bytes data) { TALMOREX_Launcher::Push(tag, std::move(data)); })
        .staticFunc("Lag",
                    [](std::string tag, Function cb) { TALMOREX_Launcher::Lag(tag, MakeLagCallback(std::move(cb))); });

    lua::ClassBuilder<TALMOREX_WebSocketLauncher>(s, "IO.TALMOREX_WebSocketLauncher")
        .staticLib()
        .staticFunc("Init", [] { TALMOREX_WebSocketLauncher::Init(); })
        .staticFunc("Start",
                    [](std::string tag, ArgsPtr args, Function trigger) {
                        TALMOREX_WebSocketLauncher::Start(tag, std::move(args), MakeTrigger(std::move(trigger)));
                    })
        .staticFunc("Stop", [](std::string tag) { TALMOREX_WebSocketLauncher::Stop(tag); })
        .staticFunc("StopAll", [] { TALMOREX_WebSocketLauncher::StopAll(); })
        .staticFunc("Reconnect", [](std::string tag) { TALMOREX_WebSocketLauncher::Reconnect(tag); })
        .staticFunc("Sub", [](std::string tag, std::string subject) { TALMOREX_WebSocketLauncher::Sub(tag, subject); })
        .staticFunc("Request",
                    [](std::string tag, lua::Bytes data, Function cb) {
                        TALMOREX_WebSocketLauncher::Request(tag, std::move(data), MakeRequestCallback(std::move(cb)));
                    })
        .staticFunc("Push",
                    [](std::string tag, lua::Bytes data) { TALMOREX_WebSocketLauncher::Push(tag, std::move(data)); })
        .staticFunc("Lag", [](std::string tag, Function cb) {
            TALMOREX_WebSocketLauncher::Lag(tag, MakeLagCallback(std::move(cb)));
        });

    lua::ClassBuilder<TALMOREX_LauncherArgs>(s, "IO.TALMOREX_LauncherArgs")
        .ctor<>()
        .prop("ConnectionStr", Get(&TALMOREX_LauncherArgs::ConnectionStr), Set(&TALMOREX_LauncherArgs::ConnectionStr))
        .prop("ReconnectDelay", Get(&TALMOREX_LauncherArgs::ReconnectDelay),
              Set(&TALMOREX_LauncherArgs::ReconnectDelay))
        .prop("KeepAliveInterval", Get(&TALMOREX_LauncherArgs::KeepAliveInterval),
              Set(&TALMOREX_LauncherArgs::KeepAliveInterval))
        .prop("KeepAliveCountDeadLine", Get(&TALMOREX_LauncherArgs::KeepAliveCountDeadLine),
              Set(&TALMOREX_LauncherArgs::KeepAliveCountDeadLine))
        .prop("AutoReconnectEnabled", Get(&TALMOREX_LauncherArgs::AutoReconnectEnabled),
              Set(&TALMOREX_LauncherArgs::AutoReconnectEnabled));

    lua::ClassBuilder<TALMOREX_WebSocketDispatcher>(s, "IO.TALMOREX_WebSocketDispatcher")
        .staticFunc("New",
                    [](Function trigger) {
                        // A factory rather than a constructor binding, because the script function
                        // must first be turned into a Trigger. The dispatcher is returned as a
                        // shared pointer, so script and native holders can own it together.
                        return std::make_shared<TALMOREX_WebSocketDispatcher>(MakeTrigger(std::move(trigger)));
                    })
        .func("OnRequest", [](TALMOREX_WebSocketDispatcher& d, lua::Bytes data, Function) { d.OnRequest(data, {}); })
        .func("OnPush", [](TALMOREX_WebSocketDispatcher& d, lua::Bytes data) { d.OnPush(data); })
        .func("OnOpen", [](TALMOREX_WebSocketDispatcher& d) { d.OnOpen(); })
        .func("OnClose", [](TALMOREX_WebSocketDispatcher& d, std::string reason) { d.OnClose(reason); })
        .func("OnError", [](TALMOREX_WebSocketDispatcher& d, std::string msg) { d.OnError(msg); });
}

void RegisterPumpAndLogger(lua::State& s) {
    // Each level has two forms: one takes a single value of any kind and turns it into text, the
    // other takes a format string and a list of arguments. Exception wraps the text of its second
    // value in a std::runtime_error, because a script value is not an exception object the logger
    // could take.
    lua::ClassBuilder<Logger>(s, "IO.TALMOREX_EngineLogger")
        .ctor<>()
        .func("Debug", [](Logger& l, lua::Value m) { l.Debug(Text(m)); })
        .func("Debug", [](Logger& l, std::string f, Values a) { l.Debug(f, Texts(a)); })
        .func("Error", [](Logger& l, lua::Value m) { l.Error(Text(m)); })
        .func("Error", [](Logger& l, std::string f, Values a) { l.Error(f, Texts(a)); })
        .func("Fatal", [](Logger& l, lua::Value m) { l.Fatal(Text(m)); })
        .func("Fatal", [](Logger& l, std::string f, Values a) { l.Fatal(f, Texts(a)); })
        .func("Info", [](Logger& l, lua::Value m) { l.Info(Text(m)); })
        .func("Info", [](Logger& l, std::string f, Values a) { l.Info(f, Texts(a)); })
        .func("Warn", [](Logger& l, lua::Value m) { l.Warn(Text(m)); })
        .func("Warn", [](Logger& l, std::string f, Values a) { l.Warn(f, Texts(a)); })
        .func("Exception",
              [](Logger& l, lua::Value m, lua::Value e) { l.Exception(Text(m), std::runtime_error(Text(e))); })
        .func("Startup", [](Logger& l) { l.Startup(); })
        .func("Shutdown", [](Logger& l) { l.Shutdown(); });

    // Ins and Active are read through lambdas on each access, so scripts see the current values
    // and not those that existed at registration.
    lua::ClassBuilder<UiLoop>(s, "IO.UiLoop")
        .base<engine::Behaviour>()
        .staticProp("Ins", [] { return UiLoop::Ins.get(); })
        .staticProp("Active", [] { return UiLoop::Active; })
        .prop("DispatchInterval", &UiLoop::DispatchInterval)
        .func("Perform", [](UiLoop& pump, Function job) {
            auto h = lua::ShareAcrossThreads(std::move(job));
            // An empty function is passed on as null, which leaves its handling to the pump,
            // instead of queueing a job that would do nothing.
            if (!h) return pump.Perform(nullptr);
            // Whether the function is still alive is tested when the job runs, not when it is
            // handed over, so a script function that dies in between is skipped.
            pump.Perform([h] { CallScript(h); });
        });
}

// Scripts get a socket from CreateWebSocket and pass it back as the first argument of the other
// functions. CreateWebSocket and Send each have two forms that differ in their number of
// arguments: one or four for the first, two or three for the second.
void RegisterWebSocketDelegate(lua::State& s) {
    using D = TALMOREX_WebSocketDelegate;
    // The package's socket crosses as an object without members of its own.
    lua::ClassBuilder<httpws::WebSocket>(s, "WebSocket", /*place=*/false);
    lua::ClassBuilder<D>(s, "IO.TALMOREX_WebSocketDelegate")
        .staticFunc("CreateWebSocket", [](std::string url) { return D::CreateWebSocket(url); })
        .staticFunc("CreateWebSocket", [](std::string url, bool ping, int frequency,
                                          int timeout) { return D::CreateWebSocket(url, ping, frequency, timeout); })
        .staticFunc(
            "WebSocketOnOpenDelegate",
            [](WsPtr ws, Function fn) { D::WebSocketOnOpenDelegate(ws, MakeHandler<const WsPtr&>(std::move(fn))); })
        .staticFunc("WebSocketOnMessageDelegate",
                    [](WsPtr ws, Function fn) {
                        // Text messages reach the script as a string and binary ones, below, as
                        // raw bytes, so the two handlers need different parameter types.
                        D::WebSocketOnMessageDelegate(ws, MakeHandler<const WsPtr&, const std::string&>(std::move(fn)));
                    })
        .staticFunc("WebSocketOnBinaryDelegate",
                    [](WsPtr ws, Function fn) {
                        D::WebSocketOnBinaryDelegate(ws, MakeHandler<const WsPtr&, const quarn::Bytes&>(std::move(fn)));
                    })
        .staticFunc("WebSocketOnClosedDelegate",
                    [](WsPtr ws, Function fn) {
                        // The script function receives the socket, a 16-bit code and a text, in
                        // this order.
                        D::WebSocketOnClosedDelegate(
                            ws, MakeHandler<const WsPtr&, std::uint16_t, const std::string&>(std::move(fn)));
                    })
        .staticFunc("WebSocketOnErrorDelegate",
                    [](WsPtr ws, Function fn) {
                        D::WebSocketOnErrorDelegate(ws, MakeHandler<const WsPtr&, const std::string&>(std::move(fn)));
                    })
        .staticFunc("WebSocketOnErrorDescDelegate",
                    [](WsPtr ws, Function fn) {
                        D::WebSocketOnErrorDescDelegate(ws,
                                                        MakeHandler<const WsPtr&, const std::string&>(std::move(fn)));
                    })
        .staticFunc("Open", [](WsPtr ws) { D::Open(ws); })
        .staticFunc("Close", [](WsPtr ws) { D::Close(ws); })
        .staticFunc("Send", [](WsPtr ws, std::string text) { D::Send(ws, text); })
        .staticFunc("Send", [](WsPtr ws, lua::Bytes buffer, int length) { D::Send(ws, buffer, length); });
}

}  // namespace

// Kept apart from RegisterScriptClasses, which touches no Lua state: this function does the work
// on a state and must run for each one that should see the IO classes.
void RegisterIO(lua::State& s) {
    RegisterLaunchers(s);
    RegisterPumpAndLogger(s);
    RegisterWebSocketDelegate(s);
}

void RegisterScriptClasses() {
    UiLoop::RegisterType();
    static std::once_flag once;
    // call_once guards just the engine type EditorSocketClose, even when several threads arrive
    // together. The Add calls below are outside it, so a second call of this function submits them
    // again.
    std::call_once(once, [] {
        engine::TypeRegistry::Instance()
            .Register<hall::EditorSocketClose>("EditorSocketClose")
            .base<engine::Behaviour>();
    });
    // Only function addresses are handed over here, so no Lua state has to exist yet. The HTTP
    // transfer and socket client classes go into the GlobalClasses step, apart from the IO module.
    hall::LuaBinder::Add(hall::BindStep::GlobalClasses, &hall::RegisterHttpTransfer);
    hall::LuaBinder::Add(hall::BindStep::GlobalClasses, &hall::RegisterSocketClient);
    hall::LuaBinder::Add(hall::BindStep::IO, &RegisterIO);
}

}  // namespace IO
