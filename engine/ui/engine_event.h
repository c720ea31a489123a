#pragma once
// EngineEvent: a widget event (a button's click, a toggle's change) with two kinds of listeners.
// Persistent listeners come from scene data: a target object and a method name, resolved through
// the type registry's message handlers (on a GameObject target, its components' handlers), with
// either the event's own argument or a fixed one. Runtime listeners are delegates added by code
// and scripts. Invoke calls the persistent ones first, then the runtime ones, each over a
// snapshot, so listeners may add or remove listeners while it runs. A listener that throws stops
// the invocation and the error reaches the caller.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/core/variant.h"

namespace engine::ui {

struct PersistentCall {
    Ref<Object> target;
    std::string methodName;
    Variant argument;               // passed when the call does not take the event's argument
    bool useEventArgument = false;  // pass the event's (first) argument instead
    bool enabled = true;
};

namespace detail {
// Calls `method` on `target` with `arg`; false when the target has no such handler.
bool InvokePersistent(Object& target, const std::string& method, const Variant& arg);
}  // namespace detail

template <class... Args>
class EngineEvent {
public:
    using Listener = Delegate<void(Args...)>;

    void AddListener(const Listener& listener) { runtime_ += listener; }
    void RemoveListener(const Listener& listener) { runtime_ -= listener; }
    // Removes the runtime listeners; persistent ones stay (they belong to the scene data).
    void RemoveAllListeners() { runtime_ = nullptr; }
    bool hasRuntimeListeners() const { return static_cast<bool>(runtime_); }

    int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
    Object* GetPersistentTarget(int index) const { return InRange(index) ? persistent_[index].target.get() : nullptr; }
    std::string GetPersistentMethodName(int index) const { return InRange(index) ? persistent_[index].methodName : ""; }
    void SetPersistentListenerState(int index, bool enabled) {
        if (InRange(index)) persistent_[index].enabled = enabled;
    }
    void AddPersistentListener(PersistentCall call) { persistent_.push_back(std::move(call)); }
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
    void set_persistentCalls(std::vector<PersistentCall> calls) { persistent_ = std::move(calls); }

    void Invoke(Args... args) {
        if (!persistent_.empty()) {
            std::vector<PersistentCall> calls = persistent_;
            for (const auto& call : calls) {
                Object* target = call.target.get();
                if (!call.enabled || !target || call.methodName.empty()) continue;
                Variant arg = call.argument;
                if constexpr (sizeof...(Args) > 0)
                    if (call.useEventArgument) arg = FirstAsVariant(args...);
                detail::InvokePersistent(*target, call.methodName, arg);
            }
        }
        Listener listeners = runtime_;
        if (listeners) listeners(args...);
    }

private:
    bool InRange(int i) const { return i >= 0 && i < static_cast<int>(persistent_.size()); }
    template <class First, class... Rest>
    static Variant FirstAsVariant(const First& first, const Rest&...) {
        return Variant::From(first);
    }

    std::vector<PersistentCall> persistent_;
    Listener runtime_;
};

}  // namespace engine::ui
