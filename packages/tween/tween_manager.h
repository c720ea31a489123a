#pragma once
// The one list of running tweens, advanced in the frame's Tweens phase (normal tweens) and
// LateTweens phase (late ones), each by scaled or unscaled time as the tween asks.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/player_hook.h"
#include "packages/tween/tween.h"

namespace tween {

class TweenManager {
public:
    static TweenManager& Instance();

    // Starts advancing the tween from the next pass of its phase.
    void Add(std::shared_ptr<Tween> tween);
    // Running tweens (completed or killed ones may stay listed until the next pass).
    std::size_t activeCount() const;
    void KillAll();

private:
    TweenManager();
    void Step(UpdateType phase);

    engine::PlayerHook normalHook_;
    engine::PlayerHook lateHook_;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

// A tween of a float through a getter and a setter, started at once.
std::shared_ptr<FloatTweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                 float duration);

}  // namespace tween
