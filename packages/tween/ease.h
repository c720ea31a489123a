#pragma once
// Eases, numbered as scripts pass them (the gaps are eases not built yet).
namespace tween {

enum class Ease {
    Unset = 0,  // the default ease
    Linear = 1,
    OutQuad = 6,
};

// The eased progress for linear progress t in [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace tween
