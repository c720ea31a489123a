#pragma once
// TALMOREX_TweenChain: the scripts' chainable front to the tween library. Static factories make
// one tween (or an empty sequence) and wrap it; every instance operation acts on the wrapped
// tween and returns the wrapper. Factories with a duration hand the library d + 0.00001 so that
// a zero duration still lasts; shakes keep d. A single tween starts out linear, a sequence keeps
// the library's out-quad. Main thread only.
#include <memory>

#include "binding/handles.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "packages/tween/sequence.h"
#include "packages/tween/tween.h"

namespace engine {
class Camera;
}

namespace hall {

class TALMOREX_TweenChain : public std::enable_shared_from_this<TALMOREX_TweenChain> {
public:
    using Ptr = std::shared_ptr<TALMOREX_TweenChain>;
    static constexpr float kLengthening = 0.00001f;

    // Wraps a sequence (its ease stays the library default).
    static Ptr Wrap(std::shared_ptr<tween::Sequence> sequence);
    // Wraps a single tween and makes it linear. The target is not kept.
    static Ptr Wrap(engine::Transform* target, std::shared_ptr<tween::Tween> tween);

    // Later tweens run on unscaled time in the late phase.
    static void Init();

    static Ptr Sequence();
    static Ptr NoneTo(engine::Transform* target, float duration);
    static Ptr To(engine::Transform* target, int startValue, int endValue, float duration, lua::Function setter);
    static Ptr MoveTo(engine::Transform* target, engine::Vector3 pos, float duration, engine::Camera* camera);
    static Ptr MoveBy(engine::Transform* target, engine::Vector3 pos, float duration, engine::Camera* camera);
    static Ptr LocalMoveTo(engine::Transform* target, engine::Vector3 pos, float duration);
    static Ptr LocalMoveBy(engine::Transform* target, engine::Vector3 pos, float duration);
    static Ptr RotateTo(engine::Transform* target, engine::Vector3 angle, float duration);
    static Ptr RotateBy(engine::Transform* target, engine::Vector3 angle, float duration);
    static Ptr LocalRotateTo(engine::Transform* target, engine::Vector3 angle, float duration);
    static Ptr ScaleTo(engine::Transform* target, engine::Vector3 scale, float duration);
    static Ptr ScaleBy(engine::Transform* target, engine::Vector3 scale, float duration);
    static Ptr FadeTo(engine::Transform* target, int opacity, float duration);
    static Ptr FadeToAll(engine::Transform* target, int opacity, float duration);
    static Ptr ColorTo(engine::Transform* target, engine::Color color, float duration);
    static Ptr ColorToAll(engine::Transform* target, engine::Color color, float duration);
    static Ptr FadeParticleColor(engine::Transform* target, engine::Color color, float duration);
    static Ptr ShakePosition(engine::Transform* target, float duration, float strength, int vibrato, float randomness,
                             bool snapping);
    static Ptr ShakePosition(engine::Transform* target, float duration, engine::Vector3 strength, int vibrato,
                             float randomness, bool snapping);
    static Ptr ShakeScale(engine::Transform* target, float duration, float strength, int vibrato, float randomness);
    static Ptr ShakeRotation(engine::Transform* target, float duration, float strength, int vibrato, float randomness);

    // Sequence wrappers only (nothing on a single tween, or with no other wrapper).
    Ptr Append(const Ptr& other);
    Ptr Insert(const Ptr& other);
    Ptr InsertTime(float time, const Ptr& other);
    Ptr AppendInterval(float time);

    // An ease number outside 0..35 is reported and leaves the ease as it was.
    Ptr Ease(int ease);
    Ptr Delay(float delay);
    // Single tweens only.
    Ptr From();
    Ptr Loop(int loops) { return Loop(loops, 0); }
    // A sequence always loops by restarting; an unknown loop type counts as restart.
    Ptr Loop(int loops, int type);
    Ptr SetAutoKill(bool bAuto);

    enum class Slot { Update, Complete, StepComplete, Start, Kill, Pause, Play, Rewind };
    // The function is called with this wrapper; nil registers a callback that calls nothing.
    Ptr On(Slot slot, lua::Function func);

    Ptr Play();
    Ptr Pause();
    Ptr Complete();
    Ptr Rewind();
    Ptr Restart();
    Ptr Goto(float f, bool andPlay);
    Ptr Kill(bool complete);
    bool IsComplete() const { return current->IsComplete(); }
    bool IsPlaying() const { return current->IsPlaying(); }

    std::shared_ptr<tween::Tween> tweener;
    std::shared_ptr<tween::Sequence> sequence;
    std::shared_ptr<tween::Tween> current;

private:
    // A wrapper that holds the tween as the script does; the tween's callbacks hold the wrapper
    // until the library drops the tween.
    TALMOREX_TweenChain() = default;
    static Ptr Single(engine::Transform* target, std::shared_ptr<tween::Tween> tween) {
        return Wrap(target, std::move(tween));
    }
    Ptr self() { return shared_from_this(); }
};

// Adds the class to the binding's global-class step.
void RegisterTweenChainBinding();

}  // namespace hall
