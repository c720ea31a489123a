#pragma once
// CanvasScaler: sets its root canvas's scale factor from the screen size each frame, before
// layout.
#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class Canvas;

class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void set_uiScaleMode(ScaleMode m) { uiScaleMode_ = m; }
    // Constant pixel size: the scale factor used as it stands.
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f) { scaleFactor_ = f; }
    // Scale with screen size: the resolution the UI was laid out for, and how width and height
    // weigh when the aspect differs (0 width, 1 height, logarithmic in between).
    Vector2 referenceResolution() const { return referenceResolution_; }
    void set_referenceResolution(Vector2 r) { referenceResolution_ = r; }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void set_screenMatchMode(ScreenMatchMode m) { screenMatchMode_ = m; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void set_matchWidthOrHeight(float m) { matchWidthOrHeight_ = m; }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void set_referencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    // Constant physical size: screen DPI against this one.
    float fallbackScreenDPI() const { return fallbackScreenDPI_; }
    void set_fallbackScreenDPI(float v) { fallbackScreenDPI_ = v; }
    float defaultSpriteDPI() const { return defaultSpriteDPI_; }
    void set_defaultSpriteDPI(float v) { defaultSpriteDPI_ = v; }

    // The scale factor this scaler gives for a screen of that size.
    float ComputeScaleFactor(Vector2 screenSize, float screenDpi) const;
    // Writes the scale factor to the canvas on the same object (root canvases only).
    void Handle(Vector2 screenSize, float screenDpi);

    void OnEnable() override;
    void OnDisable() override;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0;
    float referencePixelsPerUnit_ = 100;
    float fallbackScreenDPI_ = 96;
    float defaultSpriteDPI_ = 96;
};

}  // namespace engine::ui
