#pragma once
// Tween: something animated over a timeline (delay, then `loops` runs of `duration`), advanced by the
// TweenManager once per frame or played by the Sequence it was put in. A tween plays by itself from
// the first update after it is made, reads its start values when it starts (after its delay), and is
// killed when it completes (unless auto-kill is off) or when its target object is destroyed.
// Every control is a no-op on a killed tween, so holders never need to check.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "packages/tween/ease.h"
#include "packages/tween/tween_defaults.h"
#include "packages/tween/tween_lane.h"

namespace tween {

class Sequence;

enum class LoopType {
    Restart = 0,
    Yoyo = 1,         // every second run plays backwards
    Incremental = 2,  // every run starts where the last ended
};

using TweenCallback = std::function<void()>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    float duration() const { return duration_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    // Time into the current run, and runs completed.
    float elapsed() const;
    int completedLoops() const { return completedLoops_; }
    Ease ease() const { return ease_; }
    UpdateType updateType() const { return updateType_; }
    bool isIndependentUpdate() const { return independentUpdate_; }
    bool autoKill() const { return autoKill_; }
    const std::string& id() const { return id_; }
    engine::Object* target() const { return target_.get(); }
    // Still to be advanced: not killed (a completed tween with auto-kill off stays active).
    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return complete_; }
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsNested() const { return parent_ != nullptr; }
    // Whole length: delay excluded, -1 for endless loops.
    float fullDuration() const { return loops_ < 0 ? -1 : duration_ * static_cast<float>(loops_); }

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` -1 loops for ever; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetId(std::string id);
    // The object the tween animates: once it is destroyed the tween is killed without another step.
    Tween& SetTarget(engine::Ref<engine::Object> target);
    Tween& SetUpdate(UpdateType type, bool isIndependentUpdate);
    Tween& SetUpdate(bool isIndependentUpdate) { return SetUpdate(updateType_, isIndependentUpdate); }

    // One slot per kind: a new callback replaces the previous one.
    Tween& OnStart(TweenCallback cb) { return Slot(&Callbacks::onStart, std::move(cb)); }
    Tween& OnUpdate(TweenCallback cb) { return Slot(&Callbacks::onUpdate, std::move(cb)); }
    Tween& OnStepComplete(TweenCallback cb) { return Slot(&Callbacks::onStepComplete, std::move(cb)); }
    Tween& OnComplete(TweenCallback cb) { return Slot(&Callbacks::onComplete, std::move(cb)); }
    Tween& OnKill(TweenCallback cb) { return Slot(&Callbacks::onKill, std::move(cb)); }
    Tween& OnPause(TweenCallback cb) { return Slot(&Callbacks::onPause, std::move(cb)); }
    Tween& OnPlay(TweenCallback cb) { return Slot(&Callbacks::onPlay, std::move(cb)); }
    Tween& OnRewind(TweenCallback cb) { return Slot(&Callbacks::onRewind, std::move(cb)); }

    void Play();
    void Pause();
    // Jumps to the end (for endless loops: the end of the current run) and completes.
    void Complete();
    // Back to the start, delay included, paused.
    void Rewind();
    // From the start, delay included, playing.
    void Restart();
    // To `time` seconds into the timeline (delay excluded); plays on from there when `andPlay`.
    void Goto(float time, bool andPlay);
    // Stops the tween where it is (at its end when `complete`); the manager drops it on its next pass.
    void Kill(bool complete = false);

    bool targetLost() const { return hasTarget_ && !target_; }

    // Turns a value tween into a from-tween (before it starts); other tweens ignore it.
    virtual void SetFrom(bool relative = false) { (void)relative; }
    // Empties every callback slot: a dropped tween lets go of what its callbacks hold.
    virtual void ReleaseCallbacks();

protected:
    explicit Tween(float duration, bool easesOwnTimeline = false);
    // Copies the value and the setter into a lane entry; false when this tween cannot run there.
    virtual bool FillLane(LaneValue& value, LaneTarget& target, LaneClock& clock) const {
        (void)value;
        (void)target;
        (void)clock;
        return false;
    }
    // A tween that may run in the manager's lane once started (see FillLane).
    void laneCapable(bool capable) { laneCapable_ = capable; }
    engine::Object* targetIdentity() const { return target_.raw(); }
    // Takes the tween's time back from its lane entry, before anything reads or changes its state.
    void LeaveLane() {
        if (laneSlot_ >= 0) LeaveLaneNow();
    }
    // Reads the start values (when the tween starts).
    virtual void Startup() {}
    // Applies `easedProgress` of one run, `loopsDone` runs having been completed before.
    virtual void Apply(float easedProgress, int loopsDone) = 0;
    // Whether Apply eases the progress itself (sequences ease their timeline) or gets it eased.
    bool easesOwnTimeline() const { return easesOwnTimeline_; }
    // Renders the timeline at `position` into the current run; for sequences also fires the
    // callbacks between the previous and this position.
    virtual void Render(float position, bool forward);
    float RunProgress(float position) const;
    bool started() const { return started_; }
    void duration(float d) { duration_ = d; }

private:
    friend class TweenManager;
    friend class Sequence;
    // One frame of `dt` seconds.
    void Advance(float dt);
    // Moves to `fullTime` seconds into the timeline, firing step and completion callbacks.
    void MoveTo(float fullTime, bool fireCallbacks);
    void EnsureStarted();
    void LeaveLaneNow();
    // Started, in its one run and with nothing to call each frame: the lane may run it.
    bool LaneReady() const {
        return laneCapable_ && started_ && !killed_ && playing_ && !complete_ && parent_ == nullptr && loops_ == 1 &&
               delayElapsed_ >= delay_ && hasTarget_ && fullPosition_ >= 0 && fullPosition_ < duration_ &&
               !(callbacks_ && callbacks_->onUpdate);
    }
    // The eight slots live apart from the fields a frame's pass reads; a tween with no callback
    // has none.
    struct Callbacks {
        TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill, onPause, onPlay, onRewind;
    };
    using SlotOf = TweenCallback Callbacks::*;
    Tween& Slot(SlotOf slot, TweenCallback cb) {
        LeaveLane();
        if (!callbacks_) {
            if (!cb) return *this;
            callbacks_ = std::make_unique<Callbacks>();
        }
        (*callbacks_).*slot = std::move(cb);
        return *this;
    }
    void Fire(SlotOf slot) const {
        if (callbacks_ && (*callbacks_).*slot) ((*callbacks_).*slot)();
    }

    float duration_;
    float delay_ = 0;
    float delayElapsed_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    float fullPosition_ = 0;  // seconds into the timeline, delay excluded
    float position_ = 0;
    int completedLoops_ = 0;
    Ease ease_ = TweenDefaults::defaultEaseType;
    UpdateType updateType_ = TweenDefaults::defaultUpdateType;
    bool independentUpdate_ = TweenDefaults::defaultTimeScaleIndependent;
    bool autoKill_ = TweenDefaults::defaultAutoKill;
    engine::Ref<engine::Object> target_;
    bool hasTarget_ = false;
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    Sequence* parent_ = nullptr;
    bool easesOwnTimeline_;
    bool laneCapable_ = false;
    int laneSlot_ = -1;  // its lane entry while the manager runs it there
    // What a frame's pass reads sits above; ids and callbacks below.
    std::string id_;
    std::unique_ptr<Callbacks> callbacks_;
};

}  // namespace tween
