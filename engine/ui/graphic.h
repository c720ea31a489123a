#pragma once
// Graphic: the base of every UI element that draws. Its colour is multiplied by the canvas
// renderer's colour, which is what cross-fades change, so a fade never touches `color`.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class Graphic : public Behaviour {
public:
    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }

    // The canvas renderer's colour (white until a fade changes it) and the colour drawn.
    const Color& canvasRendererColor() const { return rendererColor_; }
    void set_canvasRendererColor(const Color& c) { rendererColor_ = c; }
    Color renderedColor() const;

    // Fades the canvas renderer's alpha to `alpha` over `duration` seconds of scaled or unscaled
    // time, advanced in the UI phase of each frame. A later fade replaces a running one; on an
    // object inactive in the hierarchy the end value is set at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The same for the whole colour; with `useAlpha` false the alpha stays as it is.
    void CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha);

    bool fading() const { return fade_.has_value(); }

private:
    friend class GraphicFades;
    enum class FadeMode { All, Rgb, Alpha };
    struct Fade {
        Color start;
        Color target;
        FadeMode mode;
        float duration;
        bool ignoreTimeScale;
        float elapsed = 0;
    };
    void StartFade(const Color& target, float duration, bool ignoreTimeScale, FadeMode mode);
    void ApplyFade(float t);
    // One frame of the running fade; false once it has ended.
    bool AdvanceFade(float dt);

    Color color_ = Color::white();
    Color rendererColor_ = Color::white();
    std::optional<Fade> fade_;
    bool listed_ = false;  // in the frame hook's list of fading graphics
};

}  // namespace engine::ui
