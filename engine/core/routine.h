#pragma once
// Routines: C++20 coroutines run by the frame loop. A function returning `Routine` co_awaits the
// wait kinds below, another Routine (run to completion first), a RoutineHandle, an AsyncOperation,
// or co_yields any value (the scheduler waits one frame for values it does not know).
// Write routines as free functions or member functions taking what they need as parameters: a
// capturing lambda's captures live in the lambda object, not in the routine, and dangle once the
// lambda is gone.
#include <any>
#include <coroutine>
#include <exception>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class AsyncOperation;
class Behaviour;
struct RoutineState;

struct NextFrame {};
struct WaitForSeconds {
    float seconds = 0;
};  // scaled time
struct WaitForSecondsRealtime {
    float seconds = 0;
};  // realtime clock
struct EndOfFrame {};
struct FixedStep {};

class Routine;

// Handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool IsRunning() const;
    bool IsDone() const { return state_ && !IsRunning(); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

// What a routine is waiting for after a suspension, type-erased. The common waits are a kind and
// a number; routines, operations and plain values sit in a payload made only for them, so the
// promise in every coroutine frame stays small.
class YieldValue {
public:
    enum class Kind { Nothing, NextFrame, Seconds, Realtime, EndOfFrame, FixedStep, Routine, Handle, Async, Value };

    YieldValue() = default;
    YieldValue(std::nullptr_t) {}
    YieldValue(NextFrame) : kind_(Kind::NextFrame) {}
    YieldValue(WaitForSeconds w) : kind_(Kind::Seconds), seconds_(w.seconds) {}
    YieldValue(WaitForSecondsRealtime w) : kind_(Kind::Realtime), seconds_(w.seconds) {}
    YieldValue(EndOfFrame) : kind_(Kind::EndOfFrame) {}
    YieldValue(FixedStep) : kind_(Kind::FixedStep) {}
    YieldValue(Routine&& r);
    YieldValue(RoutineHandle h) : kind_(Kind::Handle) { Payload().routine = h.state(); }
    YieldValue(std::shared_ptr<AsyncOperation> op);
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, YieldValue> &&
                                                !std::is_same_v<std::decay_t<T>, Routine>>>
    static YieldValue Of(T&& v) {
        YieldValue y;
        y.kind_ = Kind::Value;
        y.Payload().value = std::forward<T>(v);
        return y;
    }

    YieldValue(YieldValue&&) noexcept = default;
    YieldValue& operator=(YieldValue&&) noexcept = default;
    YieldValue(const YieldValue& o) : kind_(o.kind_), seconds_(o.seconds_) {
        if (o.payload_) payload_ = std::make_unique<Extra>(*o.payload_);
    }
    YieldValue& operator=(const YieldValue& o) {
        if (this != &o) *this = YieldValue(o);
        return *this;
    }

    Kind kind() const { return kind_; }
    float seconds() const { return seconds_; }
    // Exact type test of a plain yielded value (as `typeid(T) == type`).
    template <class T>
    bool Is() const {
        return kind_ == Kind::Value && value().type() == typeid(T);
    }
    template <class T>
    const T* As() const {
        return kind_ == Kind::Value ? std::any_cast<T>(&value()) : nullptr;
    }
    const std::any& value() const;
    const std::type_info& type() const;

    // Internals for the scheduler.
    const std::shared_ptr<RoutineState>& routineState() const;
    const std::shared_ptr<AsyncOperation>& async() const;
    void SetSimple(Kind k, float s = 0) {
        kind_ = k;
        seconds_ = s;
        if (payload_) payload_.reset();
    }

private:
    struct Extra {
        std::shared_ptr<RoutineState> routine;
        std::shared_ptr<AsyncOperation> async;
        std::any value;
    };
    Extra& Payload() {
        if (!payload_) payload_ = std::make_unique<Extra>();
        return *payload_;
    }

    Kind kind_ = Kind::Nothing;
    float seconds_ = 0;
    std::unique_ptr<Extra> payload_;
};

class Routine {
public:
    struct promise_type {
        YieldValue current;
        std::exception_ptr error;

        // Frames come from a per-thread pool of size classes: routines start and end often, and
        // pooled frames sit close together in memory.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) {
            current.SetSimple(YieldValue::Kind::NextFrame);
            return {};
        }
        std::suspend_always await_transform(WaitForSeconds w) {
            current.SetSimple(YieldValue::Kind::Seconds, w.seconds);
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            current.SetSimple(YieldValue::Kind::Realtime, w.seconds);
            return {};
        }
        std::suspend_always await_transform(EndOfFrame) {
            current.SetSimple(YieldValue::Kind::EndOfFrame);
            return {};
        }
        std::suspend_always await_transform(FixedStep) {
            current.SetSimple(YieldValue::Kind::FixedStep);
            return {};
        }
        std::suspend_always await_transform(Routine&& r);
        std::suspend_always await_transform(Routine& r);
        std::suspend_always await_transform(RoutineHandle h) {
            current = YieldValue(std::move(h));
            return {};
        }
        std::suspend_always await_transform(std::shared_ptr<AsyncOperation> op);
        std::suspend_always await_transform(AsyncOperation& op);

        std::suspend_always yield_value(YieldValue v) {
            current = std::move(v);
            return {};
        }
        std::suspend_always yield_value(std::nullptr_t) {
            current.SetSimple(YieldValue::Kind::Nothing);
            return {};
        }
        template <class T, class = std::enable_if_t<!std::is_convertible_v<T, YieldValue>>>
        std::suspend_always yield_value(T&& v) {
            current = YieldValue::Of(std::forward<T>(v));
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Manual stepping (for wrappers that inspect what a routine yields): resumes once; false when
    // the routine has ended. An exception from the body is rethrown here.
    bool MoveNext();
    const YieldValue& Current() const;
    YieldValue TakeCurrent();

    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Scheduler bookkeeping of one started routine (shared by handles, waiters and the wait lists).
struct RoutineState {
    // What every resume reads comes first, so that it shares a cache line with the counts.
    Routine::Handle handle;
    int frame = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    bool queued = false;
    double until = 0;
    Behaviour* owner = nullptr;
    std::shared_ptr<RoutineState> child;   // routine this one awaits and owns
    std::shared_ptr<RoutineState> waiter;  // routine awaiting this one
    std::vector<std::shared_ptr<RoutineState>> handleWaiters;
    std::shared_ptr<AsyncOperation> async;
    // The wait list's reference while the routine is parked: the lists hold plain pointers, so
    // moving a routine between them touches neither the counts nor a second copy of them.
    std::shared_ptr<RoutineState> parked;
    // Made from the same per-thread pool as coroutine frames.
    static std::shared_ptr<RoutineState> Make();
    ~RoutineState();
};

}  // namespace engine
