#pragma once
// Hierarchical timing wheel with 1 ms ticks (an 8-bit root level and four 6-bit levels), and its
// timers. The wheel and every timer belong to the network loop thread; none of it is locked.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

class Timer;
class TimerManager;

struct QueueEntry {
    QueueEntry* Prev = this;
    QueueEntry* Next = this;
    std::shared_ptr<quarn::Timer> Timer;  // none for a slot head; holding it keeps a queued timer alive
};

template <std::size_t N>
struct WheelLevel {
    std::array<QueueEntry, N> Slots;
};
using Tvr = WheelLevel<256>;
using Tvn = WheelLevel<64>;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> Create(std::uint32_t dueTime, std::uint32_t period = 0);

    std::uint32_t DueTime = 0;
    std::uint32_t Period = 0;  // 0: one-shot
    std::int64_t Expires = 0;
    QueueEntry* Entry = nullptr;
    bool IsStarted() const { return Entry != nullptr; }

    // The Arrived event.
    std::uint64_t AddArrived(Callback callback);
    void RemoveArrived(std::uint64_t id);

    // Start on the given wheel (the loop's wheel by default); a started timer stays as it is.
    void Start();
    void Start(TimerManager& manager);
    // Drops the Arrived callbacks, then leaves the wheel.
    void Stop();
    void Trigger();

private:
    friend class TimerManager;
    TimerManager* manager_ = nullptr;
    std::vector<std::pair<std::uint64_t, Callback>> arrived_;
    std::uint64_t nextCallbackId_ = 1;
};

class TimerManager {
public:
    TimerManager() = default;
    ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    void Add(const std::shared_ptr<Timer>& timer);
    void Remove(Timer& timer);
    // Processes every tick up to and including `time` (ms).
    void Update(std::int64_t time);

    std::int64_t Ticks() const { return ticks_; }

    // Which list an entry sits in, for tests: level 1..5 and slot index.
    struct Place {
        int level;
        int slot;
    };
    static Place PlaceFor(std::int64_t expires, std::int64_t ticks);

private:
    void InternalAdd(QueueEntry* entry);
    void Cascade(QueueEntry& head);
    QueueEntry& HeadFor(const Place& place);
    static void Unlink(QueueEntry* entry);
    static void AppendTo(QueueEntry& head, QueueEntry* entry);
    static void Detach(QueueEntry* entry);

    std::int64_t ticks_ = 0;
    Timer* running_ = nullptr;
    bool runningRemoved_ = false;
    Tvr tv1_;
    Tvn tv2_, tv3_, tv4_, tv5_;
};

// One action bound to a one-shot or repeating timer.
class TimerWrapper {
public:
    using Action = std::function<void()>;
    static std::shared_ptr<TimerWrapper> Create(Action action, std::uint32_t delay);
    static std::shared_ptr<TimerWrapper> Create(Action action, std::uint32_t delay, std::uint32_t period);
    ~TimerWrapper();

    void Start();
    void Start(TimerManager& manager);
    void Stop();
    const std::shared_ptr<quarn::Timer>& Timer() const { return timer_; }

private:
    TimerWrapper(Action action, std::uint32_t delay, std::uint32_t period);
    Action action_;
    std::shared_ptr<quarn::Timer> timer_;
    std::uint64_t callbackId_ = 0;
};

// Timers keyed by action. The key names the operation and the object it runs on, so invoking the same
// key again replaces the earlier timer.
class Scheduler {
public:
    using Key = std::string;

    // Timers run on the loop's wheel unless a wheel is given (tests drive their own).
    explicit Scheduler(TimerManager* manager = nullptr) : manager_(manager) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Invoke(const Key& key, TimerWrapper::Action action, std::uint32_t delay);
    void Invoke(const Key& key, TimerWrapper::Action action, std::uint32_t delay, std::uint32_t period);
    void Stop(const Key& key);
    std::shared_ptr<TimerWrapper> Get(const Key& key) const;
    void StopAll();

private:
    void Record(const Key& key, std::shared_ptr<TimerWrapper> wrapper);
    TimerManager* manager_;
    std::vector<std::pair<Key, std::shared_ptr<TimerWrapper>>> wrappers_;
};

}  // namespace quarn
