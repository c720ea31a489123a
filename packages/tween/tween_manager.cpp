#include "packages/tween/tween_manager.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/time.h"

namespace tween {

TweenManager& TweenManager::Instance() {
    static auto* manager = new TweenManager();  // used until exit
    return *manager;
}

TweenManager::TweenManager()
    : normalHook_(engine::FramePhase::Tweens, 0, [this] { Step(UpdateType::Normal); }),
      lateHook_(engine::FramePhase::LateTweens, 0, [this] { Step(UpdateType::Late); }) {}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    bool newPlayer = normalHook_.Ensure();
    newPlayer = lateHook_.Ensure() || newPlayer;
    if (newPlayer) tweens_.clear();  // the tweens of a previous player's world
    tweens_.push_back(std::move(tween));
}

std::size_t TweenManager::activeCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive(); }));
}

void TweenManager::KillAll() {
    for (auto& t : tweens_) t->Kill();
}

void TweenManager::Step(UpdateType phase) {
    // Tweens made during this pass wait for the next one.
    const std::size_t count = tweens_.size();
    bool dropped = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];  // a setter may add tweens and move the list
        if (t->IsActive() && t->updateType() != phase) continue;
        if (t->IsActive() && t->targetLost()) t->Kill();
        if (t->IsActive()) {
            float dt = t->isIndependentUpdate() ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
            try {
                t->Advance(dt);
            } catch (const std::exception& e) {
                // One failing tween must not stop the others.
                t->Kill();
                engine::Debug::LogException(e);
            }
        }
        if (!t->IsActive()) dropped = true;
    }
    if (dropped) std::erase_if(tweens_, [](const auto& t) { return !t->IsActive(); });
}

std::shared_ptr<FloatTweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                 float duration) {
    auto t = std::make_shared<FloatTweener>(std::move(getter), std::move(setter), endValue, duration);
    TweenManager::Instance().Add(t);
    return t;
}

}  // namespace tween
