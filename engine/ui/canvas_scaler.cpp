/*
 * Turns screen size or DPI into one scale factor and writes it to the root canvas on the same
 * object; disabling the scaler puts the factor back to 1.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
    switch (uiScaleMode_) {
        case ScaleMode::ConstantPixelSize: return scaleFactor_;
        case ScaleMode::ConstantPhysicalSize: {
            float d = dpi > 0 ? dpi : fallbackScreenDPI_;
            return defaultSpriteDPI_ > 0 ? d / defaultSpriteDPI_ : 1.0f;
        }
        case ScaleMode::ScaleWithScreenSize: break;
    }
    Vector2 ref = referenceResolution_;
    // The negated tests also catch NaN; any unusable side gives 1 instead of a division by zero or
    // a bad logarithm.
    if (!(ref.x > 0) || !(ref.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
    switch (screenMatchMode_) {
        // For a 1600x600 screen and an 800x600 reference the ratios are 2 and 1: Expand takes 1,
        // Shrink 2.
        case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Logarithmic, so that halving one side weighs as doubling the other.
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    float m = Mathf::Clamp01(matchWidthOrHeight_);
    // With those ratios logW is 1 and logH 0, so a match of 0.5 gives 2^0.5, about 1.41.
    return std::pow(2.0f, logW + (logH - logW) * m);
}

void CanvasScaler::Handle(Vector2 screen, float dpi) {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    if (canvas->renderMode() == RenderMode::WorldSpace) return;
    canvas->set_scaleFactor(ComputeScaleFactor(screen, dpi));
    canvas->set_referencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::OnEnable() {}
void CanvasScaler::OnDisable() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->set_scaleFactor(1);
}

}  // namespace engine::ui
