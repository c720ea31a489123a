#pragma once
// Screen fit: components that scale a node, or the particle systems under it, against a design
// resolution, and re-apply when the screen size changes; and a canvas-scaler switch at 16:9.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class CanvasScaler;
}

namespace hall {

// Covers screens wider than the design or narrower than the background ratio.
class ScreenScaleFactor : public engine::Behaviour {
public:
    float DesignResolution_Width = 1136;
    float DesignResolution_Height = 640;
    float BgResolution_Width = 1136;
    float BgResolution_Height = 768;

    void Start() override;
    void Update() override;
    // The factor for a screen (1 inside the range the design covers).
    float ScaleFor(float width, float height) const;

private:
    float LastScreenX = 0, LastScreenY = 0;
    engine::Vector3 oralObjectScale{1, 1, 1};
    void Apply();
};

// Grows the node on screens taller than the design ratio.
class ScaleNode2Canva : public engine::Behaviour {
public:
    float DesignResolution_Width = 1280;
    float DesignResolution_Height = 720;

    void Start() override;
    void Update() override;
    float ScaleFor(float width, float height) const;

private:
    float LastScreenX = 0, LastScreenY = 0;
    void Apply();
};

// Matches the canvas to the height on screens at least width:height wide, else to the width.
class CanvasScalerManager : public engine::Behaviour {
public:
    float width = 16;
    float height = 9;
    void Start() override;

private:
    engine::ui::CanvasScaler* canvasScaler = nullptr;
};

struct ScaleData {
    engine::Ref<engine::Transform> transform;
    engine::Vector3 beginScale{1, 1, 1};
};

// Shrinks every particle system under the node (inactive ones too) on screens narrower than the design.
class UIParticleScale : public engine::Behaviour {
public:
    float _designWidth = 1136;
    float _designHeight = 640;

    void Awake() override;
    void Start() override;
    void Update() override;
    const std::vector<ScaleData>& scaleDatas() const { return scaleDatas_; }

private:
    float LastScreenX = 0, LastScreenY = 0;
    std::vector<ScaleData> scaleDatas_;
    void Apply();
};

}  // namespace hall
