#pragma once
// Tween: something animated over a duration, advanced by the TweenManager once per frame. A tween
// starts by itself on the first update after it is made (reading its start value then), eases its
// progress, and is killed when it completes or when its target object is destroyed.
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "packages/tween/ease.h"
#include "packages/tween/tween_defaults.h"

namespace tween {

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    Ease ease() const { return ease_; }
    UpdateType updateType() const { return updateType_; }
    bool isIndependentUpdate() const { return independentUpdate_; }
    // Still to be advanced: neither completed nor killed.
    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return complete_; }

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // The object the tween animates: once it is destroyed the tween is killed without another step.
    Tween& SetTarget(engine::Ref<engine::Object> target) {
        target_ = std::move(target);
        hasTarget_ = target_.raw() != nullptr;
        return *this;
    }
    Tween& SetUpdate(UpdateType type, bool isIndependentUpdate) {
        updateType_ = type;
        independentUpdate_ = isIndependentUpdate;
        return *this;
    }
    // Stops the tween where it is; the manager drops it on its next pass.
    void Kill() { killed_ = true; }

    bool targetLost() const { return hasTarget_ && !target_; }

protected:
    explicit Tween(float duration) : duration_(duration) {}
    // Reads the start values (first update).
    virtual void Startup() = 0;
    // Applies eased progress.
    virtual void Apply(float easedProgress) = 0;

private:
    friend class TweenManager;
    // One frame of `dt` seconds; false once the tween is done.
    bool Advance(float dt);

    float duration_;
    float elapsed_ = 0;
    Ease ease_ = TweenDefaults::defaultEaseType;
    UpdateType updateType_ = TweenDefaults::defaultUpdateType;
    bool independentUpdate_ = TweenDefaults::defaultTimeScaleIndependent;
    engine::Ref<engine::Object> target_;
    bool hasTarget_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
};

// A tween of a float reached through a getter and a setter.
class FloatTweener final : public Tween {
public:
    FloatTweener(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {}
    float startValue() const { return start_; }
    float endValue() const { return end_; }

protected:
    void Startup() override { start_ = getter_(); }
    void Apply(float p) override { setter_(start_ + (end_ - start_) * p); }

private:
    std::function<float()> getter_;
    std::function<void(float)> setter_;
    float start_ = 0;
    float end_;
};

}  // namespace tween
