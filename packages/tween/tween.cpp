#include "packages/tween/tween.h"

namespace tween {

bool Tween::Advance(float dt) {
    if (killed_) return false;
    if (!started_) {
        started_ = true;
        Startup();
    }
    elapsed_ += dt;
    if (elapsed_ < duration_) {
        Apply(Evaluate(ease_, elapsed_ / duration_));
        return true;
    }
    elapsed_ = duration_;
    Apply(1.0f);
    complete_ = true;
    killed_ = true;
    return false;
}

}  // namespace tween
