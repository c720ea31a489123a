#include "packages/tween/ease.h"

#include "packages/tween/tween_defaults.h"

namespace tween {

float Evaluate(Ease ease, float t) {
    if (ease == Ease::Unset) ease = TweenDefaults::defaultEaseType == Ease::Unset ? Ease::OutQuad : TweenDefaults::defaultEaseType;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::Unset: break;
    }
    return t;
}

}  // namespace tween
