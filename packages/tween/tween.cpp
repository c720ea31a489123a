/*
 * Turns frame time into a position on a looping timeline and renders the run that position falls
 * in. The per-frame path is Advance, which uses up the delay, starts the tween once, then calls
 * MoveTo, which hands each run to Render and so to the subclass's Apply. Complete, Rewind, Restart
 * and Goto reach MoveTo too, but with step callbacks off. While the manager runs a tween in its
 * lane, the time kept here is stale, so controls call LeaveLane first. Callbacks may kill the
 * tween, hence the repeated killed_ checks.
 */
#include "packages/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "packages/tween/tween_manager.h"

namespace tween {

Tween::Tween(float duration, bool easesOwnTimeline)
    : duration_(std::max(0.0f, duration)), easesOwnTimeline_(easesOwnTimeline) {}

// The lane clock holds its own copy of the ease, so the tween leaves the lane for the change to
// take effect.
Tween& Tween::SetEase(Ease ease) {
    LeaveLane();
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    LeaveLane();
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    LeaveLane();
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

// Needs no LeaveLane: the flag is read only on completion, which the lane leaves to the ordinary
// step.
Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(engine::Ref<engine::Object> target) {
    LeaveLane();
    target_ = std::move(target);
    // Remembers that a target was given, so that targetLost can tell a destroyed target from none
    // at all.
    hasTarget_ = target_.raw() != nullptr;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool isIndependentUpdate) {
    LeaveLane();
    updateType_ = type;
    TweenManager::Instance().NotePhase(type);
    independentUpdate_ = isIndependentUpdate;
    return *this;
}

float Tween::elapsed() const { return laneSlot_ >= 0 ? TweenManager::Instance().LanePosition(laneSlot_) : position_; }

void Tween::LeaveLaneNow() { TweenManager::Instance().Leave(*this); }

float Tween::RunProgress(float position) const {
    // A zero-length run counts as finished, which also avoids dividing by zero.
    return duration_ > 0 ? std::clamp(position / duration_, 0.0f, 1.0f) : 1.0f;
}

void Tween::Render(float position, bool) {
    float p = RunProgress(position);
    Apply(easesOwnTimeline() ? p : Evaluate(ease_, p), loopType_ == LoopType::Incremental ? completedLoops_ : 0);
}

void Tween::EnsureStarted() {
    if (started_) return;
    // Set before the callbacks, so that one calling back into a control cannot start the tween
    // twice.
    started_ = true;
    Startup();
    Fire(&Callbacks::onPlay);
    if (!killed_) Fire(&Callbacks::onStart);
}

void Tween::MoveTo(float fullTime, bool fireCallbacks) {
    bool toEnd = false;
    if (loops_ >= 0 && fullTime >= fullDuration()) {
        fullTime = fullDuration();
        toEnd = true;
    }
    fullTime = std::max(0.0f, fullTime);
    int run = 0;
    float pos = 0;
    if (duration_ <= 0) {
        run = toEnd ? loops_ - 1 : 0;
        pos = toEnd ? duration_ : 0;
    } else if (toEnd) {
        // The end belongs to the last run, not to the start of one more: 3 loops of 2 s at 6 s
        // give run 2 at 2 s, where the division would give run 3 at 0 s.
        run = loops_ - 1;
        pos = duration_;
    } else if (fullTime < duration_) {
        pos = fullTime;  // the first run, without the division
    } else {
        run = static_cast<int>(std::floor(fullTime / duration_));
        pos = fullTime - static_cast<float>(run) * duration_;
    }
    // Finish every run crossed on the way, so that sequences fire what lies at their ends.
    int doneBefore = started_ && fullPosition_ > 0 ? completedLoops_ : 0;
    // With 2 s yoyo runs, going from 1 s to 5 s renders run 0 at 2 and run 1 at 0, then leaves run
    // 2 at 1 s to the code below.
    for (int r = doneBefore; r < run && !killed_; ++r) {
        completedLoops_ = r;
        Render(loopType_ == LoopType::Yoyo && r % 2 == 1 ? 0 : duration_, loopType_ != LoopType::Yoyo || r % 2 == 0);
        // Counted before the callback, which then sees this run as completed.
        completedLoops_ = r + 1;
        if (fireCallbacks && !killed_) Fire(&Callbacks::onStepComplete);
    }
    if (killed_) return;
    fullPosition_ = fullTime;
    completedLoops_ = toEnd ? loops_ : run;
    position_ = pos;
    bool backwards = loopType_ == LoopType::Yoyo && run % 2 == 1;
    int saved = completedLoops_;
    completedLoops_ = run;  // incremental runs add what the runs before this one moved
    Render(backwards ? duration_ - pos : pos, !backwards);
    completedLoops_ = saved;
    // The loop above stops short of the last run, so its step callback fires here.
    if (toEnd && fireCallbacks && !killed_) Fire(&Callbacks::onStepComplete);
}

void Tween::Advance(float dt) {
    if (killed_ || !playing_ || complete_) return;
    // The common frame: a started single run, still inside its length, with nothing to call.
    if (started_ && loops_ == 1 && !callbacks_ && delayElapsed_ >= delay_) {
        // Reaching the end, or going below zero, is left to MoveTo.
        const float full = fullPosition_ + dt;
        if (full >= 0 && full < duration_) {
            fullPosition_ = position_ = full;
            Render(full, true);
            return;
        }
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return;
        // Time beyond the delay goes into the run: delay 1, 0.75 elapsed and a 0.5 frame leave
        // 0.25.
        dt = delayElapsed_ - delay_;
        delayElapsed_ = delay_;
    }
    EnsureStarted();
    if (killed_) return;
    MoveTo(fullPosition_ + dt, true);
    if (killed_) return;
    Fire(&Callbacks::onUpdate);
    if (killed_) return;
    // Endless loops must be excluded, as their fullDuration() of -1 would count as reached at
    // once.
    if (loops_ >= 0 && fullPosition_ >= fullDuration()) {
        complete_ = true;
        Fire(&Callbacks::onComplete);
        if (autoKill_) Kill();
    }
}

void Tween::Play() {
    // A tween in the lane is always playing, so it returns here and needs no LeaveLane.
    if (killed_ || playing_) return;
    playing_ = true;
    if (started_ && !complete_) Fire(&Callbacks::onPlay);
}

void Tween::Pause() {
    LeaveLane();
    if (killed_ || !playing_) return;
    playing_ = false;
    Fire(&Callbacks::onPause);
}

void Tween::Complete() {
    LeaveLane();
    if (killed_ || complete_) return;
    delayElapsed_ = delay_;
    EnsureStarted();
    if (killed_) return;
    float end = loops_ < 0 ? duration_ * static_cast<float>(completedLoops_ + 1) : fullDuration();
    MoveTo(end, false);
    if (killed_) return;
    complete_ = true;
    Fire(&Callbacks::onComplete);
    if (autoKill_) Kill();
}

void Tween::Rewind() {
    LeaveLane();
    if (killed_) return;
    playing_ = false;
    delayElapsed_ = 0;
    // Read before the position is cleared, so that rewinding an unmoved tween fires nothing.
    bool moved = fullPosition_ > 0 || complete_;
    if (started_) {
        // Both are cleared first so that MoveTo finds no earlier runs to finish. started_ stays
        // set, so the start values are not read again.
        fullPosition_ = 0;
        completedLoops_ = 0;
        MoveTo(0, false);
    }
    complete_ = false;
    if (moved && !killed_) Fire(&Callbacks::onRewind);
}

void Tween::Restart() {
    LeaveLane();
    if (killed_) return;
    delayElapsed_ = 0;
    if (started_) {
        fullPosition_ = 0;
        completedLoops_ = 0;
        MoveTo(0, false);
    }
    complete_ = false;
    if (killed_) return;
    bool wasPlaying = playing_;
    playing_ = true;
    if (!wasPlaying && started_) Fire(&Callbacks::onPlay);
}

void Tween::Goto(float time, bool andPlay) {
    LeaveLane();
    if (killed_) return;
    delayElapsed_ = delay_;
    EnsureStarted();
    if (killed_) return;
    complete_ = false;
    // Counting from zero makes MoveTo render every run before `time`, even on a jump backwards.
    fullPosition_ = 0;
    completedLoops_ = 0;
    MoveTo(time, false);
    if (killed_) return;
    playing_ = andPlay;
    if (loops_ >= 0 && fullPosition_ >= fullDuration()) {
        complete_ = true;
        Fire(&Callbacks::onComplete);
        if (autoKill_) Kill();
    }
}

void Tween::ReleaseCallbacks() {
    // The slots are emptied, not freed: the callback running now may be the one that got here.
    if (callbacks_) *callbacks_ = Callbacks{};
}

void Tween::Kill(bool complete) {
    LeaveLane();
    if (killed_) return;
    if (complete) Complete();
    // Complete() has already killed the tween if auto-kill is on, and onKill must fire only once.
    if (killed_) return;
    killed_ = true;
    Fire(&Callbacks::onKill);
}

}  // namespace tween
