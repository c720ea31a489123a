#pragma once
// The player runs frames: Step(dt) performs one frame's phases in their fixed order, owns the scene
// root list, the behaviour list, the routine scheduler and deferred destruction. Systems that do
// not live in this library (event system, physics, animation, tweens, UI, rendering) register
// per-phase hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Behaviour;
class GameObject;
class Object;
class RoutineScheduler;

enum class FramePhase {
    EventSystem,  // after input is applied: pointer event dispatch
    Physics,      // in every fixed step, after FixedUpdate, before fixed-step routines
    Animation,    // animators, particles, skeletons
    Tweens,       // tweens of the normal phase, before LateUpdate
    LateTweens,   // tweens of the late phase, after LateUpdate
    UILayout,
    UIGraphics,
    Render,
    Count
};

class Player {
public:
    // The process-wide player (created on first use).
    static Player& Current();
    // Destroys every object of the current player (callbacks run) and starts a fresh one, with
    // Time reset. For tests.
    static void ResetForTests();

    // One frame of `unscaledDelta` seconds.
    void Step(float unscaledDelta);

    // Hooks run in ascending `order` within their phase; returns an id for RemoveHook.
    std::uint64_t AddHook(FramePhase phase, int order, std::function<void()> hook);
    void RemoveHook(std::uint64_t id);

    // Root objects in order. Copy the list before destroying from it.
    const std::vector<std::shared_ptr<GameObject>>& sceneRoots() const { return roots_; }
    // Calls OnApplicationPause/OnApplicationFocus on every behaviour of an active object.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    RoutineScheduler& routines() { return *scheduler_; }
    bool insideFrame() const { return inFrame_; }

    ~Player();

private:
    friend class Object;
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class Component;
    Player();

    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void NoteStartPending() { startPending_ = true; }
    // Keeps the dense ready flag of a registered behaviour in step with its enabled and started
    // state, so the per-frame passes read one byte per behaviour instead of the object.
    void NoteReadiness(const Behaviour* b);
    void QueueDestroy(Object* obj, float delay);
    void RunDeferredDestroys();
    void RunStartPhase();
    void RunHooks(FramePhase phase);
    void CompactBehaviours();
    void Shutdown();
    void Bury(std::shared_ptr<Object> obj) { graveyard_.push_back(std::move(obj)); }
    template <class F>
    void ForEachBehaviour(F&& f);

    struct Hook {
        std::uint64_t id;
        int order;
        std::shared_ptr<std::function<void()>> fn;
    };

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Behaviour*> behaviours_;
    std::vector<std::uint8_t> ready_;  // per slot: enabled, active and started
    std::size_t freeSlots_ = 0;
    bool startPending_ = false;
    void InsertHook(FramePhase phase, Hook h);
    std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    std::vector<Hook> addedWhileRunning_;
    int runningPhase_ = -1;
    std::uint64_t nextHookId_ = 1;
    std::vector<std::pair<std::weak_ptr<Object>, double>> pendingDestroy_;
    std::vector<std::pair<std::weak_ptr<Object>, double>> destroyScratch_;
    std::vector<std::shared_ptr<Object>> graveyard_;  // removed objects, freed after the frame
    std::unique_ptr<RoutineScheduler> scheduler_;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
};

}  // namespace engine
