#pragma once
// Named messages posted from any thread and delivered on the main thread once per frame.
#include <any>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/delegate.h"

namespace HallFramework {

using MessageArgs = std::vector<std::any>;

// The general host callback (scripts make one with its delegate constructor).
using TALMOREX_CSFunction = engine::Delegate<void(const std::vector<std::any>& args)>;

// A script function as the centre sees it; the script host supplies the implementation.
class ScriptFunctionRef {
public:
    virtual ~ScriptFunctionRef() = default;
    virtual bool IsAlive() const = 0;
    // The elements of args become the function's positional arguments.
    virtual void Call(const MessageArgs& args) = 0;
};

class TALMOREX_MessageNames {
public:
    static constexpr const char* Socket = "Socket";
    static constexpr const char* Download = "Download";
    static constexpr const char* Extract = "Extract";
    static constexpr const char* Call = "Call";
};

struct TALMOREX_MessageItem {
    TALMOREX_MessageItem(std::string m, MessageArgs a) : msg(std::move(m)), args(std::move(a)) {}
    std::string msg;
    MessageArgs args;
};

class TALMOREX_MessageFunc : public std::enable_shared_from_this<TALMOREX_MessageFunc> {
public:
    explicit TALMOREX_MessageFunc(TALMOREX_CSFunction func) : csFunc(std::move(func)) {}
    explicit TALMOREX_MessageFunc(std::shared_ptr<ScriptFunctionRef> func) : luaFunc(std::move(func)) {}

    // The host callback when set; otherwise the script function when it is still alive.
    void Call(const MessageArgs& args) const;

    std::shared_ptr<ScriptFunctionRef> luaFunc;
    TALMOREX_CSFunction csFunc;
};

class TALMOREX_MessageCenter {
public:
    // Any thread.
    static void Register(const std::string& msg, std::shared_ptr<TALMOREX_MessageFunc> func);
    static void Post(const std::string& msg, MessageArgs args);
    static void Call(std::shared_ptr<TALMOREX_MessageFunc> func, MessageArgs args);

    // Main thread: delivers every queued message, and those posted while it runs, in posting
    // order. Handlers run outside the lock. A handler's error leaves at once; the rest wait.
    static void DealMessage();

    // Where scripts keep their socket handler (the application hub's field): asked for the
    // first "Socket" message that finds no handler. The script host installs it.
    using SocketHandlerSource = std::function<std::shared_ptr<ScriptFunctionRef>()>;
    static void SetSocketHandlerSource(SocketHandlerSource source);

    static TALMOREX_MessageCenter& inst();
    static void ResetForTests();

private:
    TALMOREX_MessageCenter();

    std::unordered_map<std::string, std::shared_ptr<TALMOREX_MessageFunc>> map;
    std::deque<TALMOREX_MessageItem> quene;
    std::atomic<std::size_t> queued{0};  // lets the drain test for work without the lock
    std::recursive_mutex critical;
    SocketHandlerSource socketSource;
};

}  // namespace HallFramework
