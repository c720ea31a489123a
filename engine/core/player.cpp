/*
 * Runs the frame loop: Step applies time and input, then drives behaviours, hooks and routines
 * through fixed phases and ends with deferred destruction. Behaviours sit in a slot array with a
 * parallel array of ready flags; removal only blanks a slot, so indices stay valid during a pass,
 * and the gaps close at the end of the frame. Hook lists follow the same idea, with removal and
 * insertion put off while a phase runs. Exceptions from hooks and behaviour updates are logged, so
 * one failing callback does not stop the frame.
 */
#include "engine/core/player.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine {
namespace {
Player* g_player = nullptr;  // never freed at exit: objects may outlive static destruction order
// Tolerance in seconds for time comparisons, so rounding in summed frame times does not push a
// step or a destroy that is just due into the next frame.
constexpr double kTimeSlack = 1e-6;

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("unknown exception in a frame callback");
    }
}
}  // namespace

Player& Player::Current() {
    if (!g_player) g_player = new Player();
    return *g_player;
}

void Player::ResetForTests() {
    if (g_player) {
        // Runs while g_player still points here, so destruction callbacks that ask for
        // Player::Current() get this player and not a fresh one.
        g_player->Shutdown();
        Player* old = g_player;
        g_player = nullptr;
        delete old;
    }
    Time::ResetForTests();
    Input::ResetForTests();
    g_player = new Player();
}

Player::Player() : scheduler_(std::make_unique<RoutineScheduler>()) {
    behaviours_.reserve(1024);
    ready_.reserve(1024);
}

Player::~Player() = default;

void Player::Shutdown() {
    shuttingDown_ = true;
    // Iterates over a copy, so changes to roots_ during destruction cannot disturb the loop.
    auto roots = roots_;
    for (auto& r : roots) Object::DestroyImmediate(r.get());
    roots_.clear();
    scheduler_->Clear();
    // Behaviours that outlive the player get slot -1, which turns into a huge index when cast to
    // size_t; a later NoteReadiness or UnregisterBehaviour then fails its bounds check and touches
    // nothing.
    for (Behaviour* b : behaviours_)
        if (b) b->slot_ = -1;
    behaviours_.clear();
    ready_.clear();
    pendingDestroy_.clear();
    graveyard_.clear();
}

void Player::RegisterBehaviour(Behaviour* b) {
    b->slot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    ready_.push_back(0);
    NoteReadiness(b);
}

// Must be called whenever enabledActive_ or started_ changes, because ForEachBehaviour consults
// only the cached flag. The slot check ignores behaviours that are not registered.
void Player::NoteReadiness(const Behaviour* b) {
    const auto slot = static_cast<std::size_t>(b->slot_);
    if (slot < behaviours_.size() && behaviours_[slot] == b) ready_[slot] = b->enabledActive_ && b->started_;
}

void Player::UnregisterBehaviour(Behaviour* b) {
    auto slot = static_cast<std::size_t>(b->slot_);
    b->slot_ = -1;
    if (slot < behaviours_.size() && behaviours_[slot] == b) {
        behaviours_[slot] = nullptr;
        // Clearing the flag with the pointer is what lets ForEachBehaviour skip its null check.
        ready_[slot] = 0;
        ++freeSlots_;
    }
}

// Slides live entries down in their existing order: [A, null, C] becomes [A, C], with C's slot
// going from 2 to 1 and its ready flag moving along. It changes indices, so it must not run inside
// a loop over behaviours_.
void Player::CompactBehaviours() {
    if (freeSlots_ == 0) return;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->slot_ = static_cast<int>(keep);
        ready_[keep] = ready_[i];
        behaviours_[keep++] = b;
    }
    behaviours_.resize(keep);
    ready_.resize(keep);
    freeSlots_ = 0;
}

template <class F>
void Player::ForEachBehaviour(F&& f) {
    // Behaviours added during the pass wait for the next one; removed ones leave a null slot.
    // Only the ready flags are read for behaviours that do not run (a callback may change them,
    // so they are read afresh each step).
    const std::size_t n = behaviours_.size();
    // Indexing is needed here: a callback may register a behaviour and make the vector reallocate,
    // which would invalidate iterators.
    for (std::size_t i = 0; i < n; ++i) {
        if (!ready_[i]) continue;
        Behaviour* b = behaviours_[i];
        try {
            f(b);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogException("unknown exception in a component callback");
        }
    }
}

void Player::RunStartPhase() {
    // Start callbacks may enable further behaviours; they start in this phase too.
    for (int pass = 0; startPending_ && pass < 16; ++pass) {
        // Cleared before the scan, so a request raised by a Start callback survives and triggers
        // another pass. After 16 passes the flag stays set and the rest waits for the next frame.
        startPending_ = false;
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (!b || !b->enabledActive_ || b->started_) continue;
            // Set before the call, so a nested or later scan cannot start the same behaviour
            // twice.
            b->started_ = true;
            NoteReadiness(b);
            GameObject::SafeCall(b, &Behaviour::Start);
        }
    }
}

std::uint64_t Player::AddHook(FramePhase phase, int order, std::function<void()> hook) {
    std::uint64_t id = nextHookId_++;
    Hook h{id, order, std::make_shared<std::function<void()>>(std::move(hook))};
    if (runningPhase_ == static_cast<int>(phase)) {
        // Inserting into the running list could shift the current hook to the next index and run
        // it a second time.
        addedWhileRunning_.push_back(std::move(h));  // joins after this pass
        return id;
    }
    InsertHook(phase, std::move(h));
    return id;
}

void Player::InsertHook(FramePhase phase, Hook h) {
    auto& list = hooks_[static_cast<int>(phase)];
    // upper_bound places a hook after those of equal order, so ties run in order of insertion:
    // adding 10 to [0, 10, 20] puts it just before 20.
    auto pos = std::upper_bound(list.begin(), list.end(), h.order, [](int o, const Hook& x) { return o < x.order; });
    list.insert(pos, std::move(h));
}

void Player::RemoveHook(std::uint64_t id) {
    for (auto& list : hooks_)
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;  // removed lazily: the list may be running
    for (auto& h : addedWhileRunning_)
        if (h.id == id) h.fn = nullptr;
}

void Player::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    if (list.empty()) return;
    runningPhase_ = static_cast<int>(phase);
    bool removed = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].fn) {
            removed = true;
            continue;
        }
        // Copying the shared_ptr keeps the function alive during its own call, even if RemoveHook
        // clears the list's pointer.
        auto fn = list[i].fn;  // the hook may remove itself
        Guarded(*fn);
    }
    runningPhase_ = -1;
    // A hook removed after its index was passed is not noticed in this pass; its empty entry goes
    // the next time the phase runs.
    if (removed) std::erase_if(list, [](const Hook& h) { return !h.fn; });
    if (!addedWhileRunning_.empty()) {
        for (auto& h : addedWhileRunning_)
            if (h.fn) InsertHook(phase, std::move(h));
        addedWhileRunning_.clear();
    }
}

void Player::QueueDestroy(Object* obj, float delay) {
    // A zero or negative delay means due now. The time is fixed at this point, and only a weak
    // reference is queued, so a pending destroy does not keep the object alive.
    double due = Time::timeAsDouble() + (delay > 0 ? delay : 0);
    pendingDestroy_.emplace_back(obj->weak_from_this(), due);
}

void Player::RunDeferredDestroys() {
    // Destroyed objects may destroy others in OnDestroy; those go in the same frame.
    for (int pass = 0; !pendingDestroy_.empty() && pass < 64; ++pass) {
        double now = Time::timeAsDouble() + kTimeSlack;
        // The swap leaves pendingDestroy_ free to receive new requests from callbacks while this
        // batch is walked.
        destroyScratch_.swap(pendingDestroy_);
        bool any = false;
        for (auto& [weak, due] : destroyScratch_) {
            auto obj = weak.lock();
            // Also absorbs duplicates: a second Destroy of the same object finds it no longer
            // alive.
            if (!obj || !obj->alive()) continue;
            if (due > now) {
                pendingDestroy_.emplace_back(std::move(weak), due);
                continue;
            }
            any = true;
            Object::DestroyImmediate(obj.get());
        }
        destroyScratch_.clear();
        // Without this, entries that are merely waiting for a later time would be shuffled through
        // all 64 passes.
        if (!any) break;
    }
}

void Player::SendApplicationPause(bool paused) {
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        // Does not test enabledActive_, so a disabled behaviour on an active object is still
        // notified, as long as it has awoken.
        if (!b || !b->awoken_ || !b->gameObject() || !b->gameObject()->activeInHierarchy()) continue;
        Guarded([&] { b->OnApplicationPause(paused); });
    }
}

void Player::SendApplicationFocus(bool focused) {
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->awoken_ || !b->gameObject() || !b->gameObject()->activeInHierarchy()) continue;
        Guarded([&] { b->OnApplicationFocus(focused); });
    }
}

void Player::Step(float unscaledDelta) {
    ENGINE_ASSERT_MAIN_THREAD();
    inFrame_ = true;

    // 1. Time, platform callbacks, other threads' log lines, input, pointer events.
    Time::BeginFrame(unscaledDelta);
    MainThread::Drain();
    Debug::DispatchPending();
    Input::ApplyFrame();
    RunHooks(FramePhase::EventSystem);

    // 2. Fixed steps.
    Time::State& t = Time::s_;
    // Catches up in whole steps: with fixedTime 1.00, a step of 0.02 and time 1.05, it runs at
    // 1.02 and 1.04 and leaves the remainder for later frames. A short frame may run none.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + kTimeSlack) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        ForEachBehaviour([](Behaviour* b) { b->FixedUpdate(); });
        RunHooks(FramePhase::Physics);
        scheduler_->ResumeFixedStep();
        t.inFixedStep = false;
    }

    // 3. Start, then Update.
    RunStartPhase();
    ForEachBehaviour([](Behaviour* b) { b->Update(); });

    // 4. Routines.
    scheduler_->ResumeFrame();

    // 5. Animation, tweens, LateUpdate, late tweens.
    RunHooks(FramePhase::Animation);
    RunHooks(FramePhase::Tweens);
    ForEachBehaviour([](Behaviour* b) { b->LateUpdate(); });
    RunHooks(FramePhase::LateTweens);

    // 6-7. UI rebuild, rendering.
    RunHooks(FramePhase::UILayout);
    RunHooks(FramePhase::UIGraphics);
    RunHooks(FramePhase::Render);

    // 8. End of frame, then deferred destruction.
    scheduler_->ResumeEndOfFrame();
    // Destruction comes before compaction so that slots blanked by it are reclaimed in the same
    // frame, when no pass over behaviours is running.
    RunDeferredDestroys();
    CompactBehaviours();
    graveyard_.clear();
    inFrame_ = false;
}

}  // namespace engine
