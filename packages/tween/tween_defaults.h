#pragma once
// Library-wide settings that every tween made afterwards starts with.
#include "packages/tween/ease.h"

namespace tween {

// The frame phase a tween is advanced in.
enum class UpdateType {
    Normal = 0,  // before LateUpdate
    Late = 1,    // after LateUpdate
};

struct TweenDefaults {
    static inline Ease defaultEaseType = Ease::OutQuad;
    static inline UpdateType defaultUpdateType = UpdateType::Normal;
    // True: tweens run on unscaled time.
    static inline bool defaultTimeScaleIndependent = false;
    static inline bool defaultAutoKill = true;

    static void ResetForTests() {
        defaultEaseType = Ease::OutQuad;
        defaultUpdateType = UpdateType::Normal;
        defaultTimeScaleIndependent = false;
        defaultAutoKill = true;
    }
};

}  // namespace tween
