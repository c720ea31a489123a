#pragma once
// One vertex of a UI mesh as graphics and mesh effects see it.
#include "engine/core/math.h"

namespace engine::ui {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0, uv1, uv2, uv3;

    static UIVertex simpleVert() { return {}; }
    bool operator==(const UIVertex&) const = default;
};

}  // namespace engine::ui
