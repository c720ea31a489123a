/*
 * Keeps a list of tweens and callbacks sorted by start time and plays it at an eased time. The
 * adding methods accept items only until the sequence starts, and each stretches the duration to
 * hold what it adds. Render turns its position into a time, rewinds if that time went back, then
 * passes each item that has begun to Drive or calls its callback.
 */
#include "packages/tween/sequence.h"

#include <algorithm>

namespace tween {
namespace {

float ItemLength(const Tween& t) {
    // An endless tween takes the room of one run, as its full length has no end: a delay of 0.5
    // and a duration of 2 fill 2.5 seconds.
    float body = t.loops() < 0 ? t.duration() : t.fullDuration();
    return t.delay() + body;
}

}  // namespace

bool Sequence::Accept(const std::shared_ptr<Tween>& t) const {
    return t && t.get() != this && t->IsActive() && !t->IsNested() && !t->started() && IsActive() && !started();
}

void Sequence::Place(float at, std::shared_ptr<Tween> t) {
    t->parent_ = this;
    t->playing_ = true;
    // Measured before the pointer is moved into the list below. Appending 2 seconds to an empty
    // sequence and joining 3 gives a duration of 3, so the next append starts at 3.
    float end = at + ItemLength(*t);
    lastStart_ = at;
    // Stable by start time: equal times keep the order of adding.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at, [](float v, const Item& i) { return v < i.start; });
    items_.insert(pos, Item{at, std::move(t), {}});
    if (end > duration()) duration(end);
}

Sequence& Sequence::Append(std::shared_ptr<Tween> t) {
    if (Accept(t)) Place(duration(), std::move(t));
    return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> t) {
    if (Accept(t)) Place(lastStart_, std::move(t));
    return *this;
}

Sequence& Sequence::Insert(float time, std::shared_ptr<Tween> t) {
    if (Accept(t)) Place(std::max(0.0f, time), std::move(t));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Only the duration grows: no item is added and lastStart_ stays, so a Join after this still
    // lines up with the earlier tween.
    if (IsActive() && !started()) duration(duration() + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback cb) { return InsertCallback(duration(), std::move(cb)); }

Sequence& Sequence::InsertCallback(float time, TweenCallback cb) {
    if (!IsActive() || started()) return *this;
    time = std::max(0.0f, time);
    auto pos = std::upper_bound(items_.begin(), items_.end(), time, [](float v, const Item& i) { return v < i.start; });
    items_.insert(pos, Item{time, nullptr, std::move(cb)});
    if (time > duration()) duration(time);
    return *this;
}

void Sequence::ReleaseCallbacks() {
    Tween::ReleaseCallbacks();
    // Nested sequences release their own items through the same virtual call.
    for (Item& item : items_) {
        if (item.tween) {
            item.tween->killed_ = true;  // played by nothing once its sequence is gone
            item.tween->ReleaseCallbacks();
        }
        item.callback = nullptr;
    }
}

void Sequence::Drive(Tween& t, float localTime) {
    if (!t.IsActive()) return;
    if (t.targetLost()) {
        t.killed_ = true;  // quietly: its object is gone
        return;
    }
    // A tween not yet started waits out its delay, which is part of localTime; one already started
    // goes on, so that it can be taken back to its start.
    if (!t.started_ && localTime < t.delay_) return;
    t.delayElapsed_ = t.delay_;
    t.EnsureStarted();
    if (!t.IsActive()) return;
    float body = localTime - t.delay_;
    // Remembered so that onComplete fires only on the pass that reaches the end, although finished
    // items are driven again at each later render.
    bool wasComplete = t.complete_;
    t.MoveTo(body, true);
    if (!t.IsActive()) return;
    t.Fire(&Callbacks::onUpdate);
    bool atEnd = t.loops_ >= 0 && t.fullPosition_ >= t.fullDuration();
    t.complete_ = atEnd;
    if (atEnd && !wasComplete && t.IsActive()) t.Fire(&Callbacks::onComplete);
}

void Sequence::Render(float position, bool) {
    float time = duration() * Evaluate(ease(), RunProgress(position));
    auto self = shared_from_this();  // a callback may kill this sequence and drop it from the manager
    if (time < rendered_) {
        // Going back (a restarted run, a rewind, a jump back): items return to their starts in reverse
        // order without callbacks, then the timeline replays from zero.
        for (std::size_t i = items_.size(); i-- > 0 && IsActive();) {
            Item& item = items_[i];
            if (item.tween && item.tween->started_) Drive(*item.tween, 0);
        }
        // Being below zero, -1 lets a callback placed at time 0 pass the "start > from" test, also
        // after a rewind.
        rendered_ = -1;
        if (time <= 0) return;
    }
    float from = rendered_;
    rendered_ = time;
    for (std::size_t i = 0; i < items_.size() && IsActive(); ++i) {
        Item& item = items_[i];
        if (item.start > time) continue;
        if (item.tween) {
            // Clamping lets a long frame still land an item on its end: an item at 1 of length 2,
            // rendered at time 5, is driven at 2.
            Drive(*item.tween, std::clamp(time - item.start, 0.0f, ItemLength(*item.tween)));
        } else if (item.start > from && item.callback) {
            item.callback();
        }
    }
}

}  // namespace tween
