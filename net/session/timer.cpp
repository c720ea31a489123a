/*
 * Runs callbacks after a delay counted in ticks, using a wheel of five levels of linked slots.
 * Near timers sit in the first level, one slot per tick; farther ones wait in coarser slots and
 * move down as their time approaches. Update drives it all: it advances the tick, refills the
 * lower levels and triggers what is due. While a timer is queued, its entry holds a shared pointer
 * to it and the timer points back at the entry. Scheduler keeps one wrapped timer per key on top
 * of this.
 */
#include "net/session/timer.h"

#include <algorithm>

#include "net/session/log.h"
#include "net/session/loop.h"

namespace quarn {

// ---- Timer ----

std::shared_ptr<Timer> Timer::Create(std::uint32_t dueTime, std::uint32_t period) {
    auto timer = std::make_shared<Timer>();
    timer->DueTime = dueTime;
    timer->Period = period;
    return timer;
}

std::uint64_t Timer::AddArrived(Callback callback) {
    std::uint64_t id = nextCallbackId_++;
    arrived_.emplace_back(id, std::move(callback));
    return id;
}

void Timer::RemoveArrived(std::uint64_t id) {
    std::erase_if(arrived_, [id](const auto& entry) { return entry.first == id; });
}

void Timer::Start() { Start(Loop::Ins().TimerMgr()); }

void Timer::Start(TimerManager& manager) { manager.Add(shared_from_this()); }

// Callbacks are dropped as well, so a timer started again needs new ones. Remove comes last
// because it may release the last reference to this timer.
void Timer::Stop() {
    arrived_.clear();
    if (Entry && manager_) manager_->Remove(*this);
}

void Timer::Trigger() {
    // A callback may stop this timer (dropping the list) or add callbacks: run a snapshot.
    auto callbacks = arrived_;
    for (auto& [id, callback] : callbacks) {
        // Each callback has its own try, so one that throws stops neither the callbacks after it
        // nor the wheel.
        try {
            callback(*this);
        } catch (const std::exception& e) {
            Logger::Ins()->Error("Timer exception, {0} : {1}", {e.what(), ""});
        } catch (...) {
            Logger::Ins()->Error("Timer exception, {0} : {1}", {"unknown error", ""});
        }
    }
}

// ---- TimerManager ----

TimerManager::~TimerManager() {
    auto clear = [](QueueEntry& head) {
        while (head.Next != &head) {
            QueueEntry* entry = head.Next;
            Unlink(entry);
            // A timer may outlive the manager, so its pointer back is cleared while the entry
            // still gives access to it.
            entry->Timer->manager_ = nullptr;
            Detach(entry);
        }
    };
    for (auto& head : tv1_.Slots) clear(head);
    for (auto* level : {&tv2_, &tv3_, &tv4_, &tv5_})
        for (auto& head : level->Slots) clear(head);
}

// Picks the level by the distance from tick j to expiry e, and the slot by bits of e itself. At
// tick 0 an expiry of 300 goes to level 2, slot 1 (300 >> 8). An expiry already past goes into the
// slot of tick j.
TimerManager::Place TimerManager::PlaceFor(std::int64_t e, std::int64_t j) {
    std::int64_t d = e - j;
    if (d < 0) return {1, static_cast<int>(j & 255)};
    if (d < 256) return {1, static_cast<int>(e & 255)};
    if (d < (1LL << 14)) return {2, static_cast<int>((e >> 8) & 63)};
    if (d < (1LL << 20)) return {3, static_cast<int>((e >> 14) & 63)};
    if (d < (1LL << 26)) return {4, static_cast<int>((e >> 20) & 63)};
    return {5, static_cast<int>((e >> 26) & 63)};
}

QueueEntry& TimerManager::HeadFor(const Place& place) {
    switch (place.level) {
        case 1: return tv1_.Slots[place.slot];
        case 2: return tv2_.Slots[place.slot];
        case 3: return tv3_.Slots[place.slot];
        case 4: return tv4_.Slots[place.slot];
        default: return tv5_.Slots[place.slot];
    }
}

void TimerManager::Unlink(QueueEntry* entry) {
    entry->Prev->Next = entry->Next;
    entry->Next->Prev = entry->Prev;
    entry->Prev = entry->Next = entry;
}

void TimerManager::AppendTo(QueueEntry& head, QueueEntry* entry) {
    entry->Prev = head.Prev;
    entry->Next = &head;
    head.Prev->Next = entry;
    head.Prev = entry;
}

void TimerManager::Detach(QueueEntry* entry) {
    // A null Entry marks the timer as not queued, which lets Add take it again.
    if (entry->Timer) entry->Timer->Entry = nullptr;
    delete entry;
}

void TimerManager::InternalAdd(QueueEntry* entry) { AppendTo(HeadFor(PlaceFor(entry->Timer->Expires, ticks_)), entry); }

void TimerManager::Add(const std::shared_ptr<Timer>& timer) {
    if (!timer || timer->Entry) return;
    // ticks_ is the next tick to run, so a delay of 0 fires when Update handles that tick.
    timer->Expires = ticks_ + timer->DueTime;
    auto* entry = new QueueEntry;
    entry->Timer = timer;
    timer->Entry = entry;
    timer->manager_ = this;
    InternalAdd(entry);
}

void TimerManager::Remove(Timer& timer) {
    if (!timer.Entry) return;
    // Update has already unlinked the running timer's entry and still uses it after the callbacks.
    // Only a flag is set here, and Update deletes the entry.
    if (&timer == running_) {
        runningRemoved_ = true;
        return;
    }
    QueueEntry* entry = timer.Entry;
    Unlink(entry);
    Detach(entry);
}

void TimerManager::Cascade(QueueEntry& head) {
    QueueEntry list;
    // Move the whole slot aside first: re-placing may put entries back into this very slot.
    if (head.Next != &head) {
        list.Next = head.Next;
        list.Prev = head.Prev;
        list.Next->Prev = &list;
        list.Prev->Next = &list;
        head.Next = head.Prev = &head;
    }
    while (list.Next != &list) {
        QueueEntry* entry = list.Next;
        Unlink(entry);
        InternalAdd(entry);
    }
}

// Runs every tick up to and including `time`, one by one, so a late call catches up in order; a
// time already passed does nothing.
void TimerManager::Update(std::int64_t time) {
    while (ticks_ <= time) {
        int index = static_cast<int>(ticks_ & 255);
        // Every 256 ticks the first level has gone round and the next slot of level 2 is spread
        // over it. At tick 256 slot 1 is emptied, and the expiry of 300 is now 44 ticks away and
        // lands in level 1, slot 44. A higher level moves only when the index below it is 0 too.
        if (index == 0) {
            int i2 = static_cast<int>((ticks_ >> 8) & 63);
            Cascade(tv2_.Slots[i2]);
            if (i2 == 0) {
                int i3 = static_cast<int>((ticks_ >> 14) & 63);
                Cascade(tv3_.Slots[i3]);
                if (i3 == 0) {
                    int i4 = static_cast<int>((ticks_ >> 20) & 63);
                    Cascade(tv4_.Slots[i4]);
                    if (i4 == 0) Cascade(tv5_.Slots[static_cast<std::uint32_t>(ticks_) >> 26]);
                }
            }
        }
        QueueEntry& head = tv1_.Slots[index];
        // Advanced before the callbacks run, so a timer they add with delay 0 goes to the next
        // tick and not into the slot being drained.
        ++ticks_;
        while (head.Next != &head) {
            QueueEntry* entry = head.Next;
            Unlink(entry);
            // Keeps the timer alive through its callbacks and until its entry is dealt with.
            std::shared_ptr<Timer> timer = entry->Timer;
            runningRemoved_ = false;
            running_ = timer.get();
            timer->Trigger();
            running_ = nullptr;
            if (!runningRemoved_ && timer->Period != 0) {
                timer->Expires = ticks_ + timer->Period;
                InternalAdd(entry);
            } else {
                Detach(entry);
            }
        }
        running_ = nullptr;
        runningRemoved_ = false;
    }
}

// ---- TimerWrapper ----

TimerWrapper::TimerWrapper(Action action, std::uint32_t delay, std::uint32_t period)
    : action_(std::move(action)), timer_(quarn::Timer::Create(delay, period)) {
    // The callback owns a copy of the action: the action may replace (destroy) this wrapper.
    callbackId_ = timer_->AddArrived([action = action_](quarn::Timer&) {
        if (action) action();
    });
}

std::shared_ptr<TimerWrapper> TimerWrapper::Create(Action action, std::uint32_t delay) {
    return std::shared_ptr<TimerWrapper>(new TimerWrapper(std::move(action), delay, 0));
}

std::shared_ptr<TimerWrapper> TimerWrapper::Create(Action action, std::uint32_t delay, std::uint32_t period) {
    return std::shared_ptr<TimerWrapper>(new TimerWrapper(std::move(action), delay, period));
}

TimerWrapper::~TimerWrapper() { Stop(); }

void TimerWrapper::Start() { timer_->Start(); }
void TimerWrapper::Start(TimerManager& manager) { timer_->Start(manager); }

void TimerWrapper::Stop() {
    timer_->RemoveArrived(callbackId_);
    timer_->Stop();
}

// ---- Scheduler ----

Scheduler::~Scheduler() {
    if (wrappers_.empty()) return;
    if (manager_ || Loop::Ins().IsLoopThread()) {
        StopAll();
        return;
    }
    // The wheel belongs to the loop thread: let it stop the timers.
    std::vector<std::shared_ptr<TimerWrapper>> wrappers;
    for (auto& [key, wrapper] : wrappers_) wrappers.push_back(std::move(wrapper));
    wrappers_.clear();
    // The job owns the wrappers, so they outlive this scheduler until the loop has stopped them.
    Loop::Ins().Perform([wrappers = std::move(wrappers)] {
        for (auto& wrapper : wrappers) wrapper->Stop();
    });
}

void Scheduler::Record(const Key& key, std::shared_ptr<TimerWrapper> wrapper) {
    wrappers_.emplace_back(key, wrapper);
    if (manager_)
        wrapper->Start(*manager_);
    else
        wrapper->Start();
}

void Scheduler::Invoke(const Key& key, TimerWrapper::Action action, std::uint32_t delay) {
    // Stopping first keeps one entry per key. An action may reschedule its own key: the new
    // wrapper has a timer of its own, untouched by the removal of the running one.
    Stop(key);
    Record(key, TimerWrapper::Create(std::move(action), delay));
}

void Scheduler::Invoke(const Key& key, TimerWrapper::Action action, std::uint32_t delay, std::uint32_t period) {
    Stop(key);
    Record(key, TimerWrapper::Create(std::move(action), delay, period));
}

void Scheduler::Stop(const Key& key) {
    auto it = std::find_if(wrappers_.begin(), wrappers_.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == wrappers_.end()) return;
    auto wrapper = std::move(it->second);
    wrappers_.erase(it);
    wrapper->Stop();
}

// A one-shot that has fired stays listed until its key is stopped or reused, so a result does not
// mean the timer is still pending.
std::shared_ptr<TimerWrapper> Scheduler::Get(const Key& key) const {
    for (const auto& [k, wrapper] : wrappers_)
        if (k == key) return wrapper;
    return nullptr;
}

void Scheduler::StopAll() {
    // The list is emptied before anything is stopped, so code reached from a Stop finds no
    // half-stopped entries here.
    auto wrappers = std::move(wrappers_);
    wrappers_.clear();
    for (auto& [key, wrapper] : wrappers) wrapper->Stop();
}

}  // namespace quarn
