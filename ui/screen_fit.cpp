/*
 * Turns the current screen size into local scales or a canvas match value. Three of the components
 * remember the size they last saw and poll it in Update, so the scale is written again only after
 * a resize; the canvas switch is decided once, in Start. Where an authored scale matters, it is
 * captured before the first Apply and multiplied afresh, so repeated resizes do not compound.
 */
#include "ui/screen_fit.h"

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_scaler.h"

namespace hall {

namespace {
float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }
}  // namespace

float ScreenScaleFactor::ScaleFor(float W, float H) const {
    const float Dw = DesignResolution_Width, Dh = DesignResolution_Height;
    const float Bw = BgResolution_Width, Bh = BgResolution_Height;
    // Too wide: with the defaults, a 2:1 screen gives 2 / 1.775, about 1.127.
    if (static_cast<double>(W) / H > static_cast<double>(Dw) / Dh) return (Dh * W) / (Dw * H);
    // Too narrow: with the defaults, 4:3 gives (1136 * 3) / (768 * 4), about 1.109.
    if (static_cast<double>(W) / H < static_cast<double>(Bw) / Bh)
        return static_cast<float>((static_cast<double>(Dh) / Bh) * (static_cast<double>(Dw) * H) /
                                  (static_cast<double>(Dh) * W));
    return 1;
}

void ScreenScaleFactor::Apply() { transform()->set_localScale(oralObjectScale * ScaleFor(ScreenW(), ScreenH())); }

void ScreenScaleFactor::Start() {
    LastScreenX = ScreenW();
    LastScreenY = ScreenH();
    // Must be read before Apply overwrites it, since every later factor multiplies this value.
    oralObjectScale = transform()->localScale();
    Apply();
}

void ScreenScaleFactor::Update() {
    if (LastScreenX == ScreenW() && LastScreenY == ScreenH()) return;
    LastScreenX = ScreenW();
    LastScreenY = ScreenH();
    Apply();
}

float ScaleNode2Canva::ScaleFor(float W, float H) const {
    const double r = static_cast<double>(DesignResolution_Height) / DesignResolution_Width;
    const double s = static_cast<double>(H) / W;
    // With the defaults, 4:3 gives 0.75 / 0.5625, about 1.333; wider screens stay at 1.
    return s > r ? static_cast<float>(s / r) : 1.0f;
}

void ScaleNode2Canva::Apply() {
    const float b = ScaleFor(ScreenW(), ScreenH());
    // Replaces whatever scale the node had, on all three axes.
    transform()->set_localScale({b, b, b});
}

void ScaleNode2Canva::Start() {
    LastScreenX = ScreenW();
    LastScreenY = ScreenH();
    Apply();
}

void ScaleNode2Canva::Update() {
    if (LastScreenX == ScreenW() && LastScreenY == ScreenH()) return;
    LastScreenX = ScreenW();
    LastScreenY = ScreenH();
    Apply();
}

void CanvasScalerManager::Start() {
    canvasScaler = gameObject()->GetComponent<engine::ui::CanvasScaler>();
    if (!canvasScaler) return;
    canvasScaler->set_matchWidthOrHeight(ScreenW() / ScreenH() >= width / height ? 1.0f : 0.0f);
}

void UIParticleScale::Awake() {
    LastScreenX = ScreenW();
    LastScreenY = ScreenH();
    scaleDatas_.clear();
    // Collected once: particle systems added under the node later are not scaled.
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        scaleDatas_.push_back({engine::Ref<engine::Transform>(ps->transform()), ps->transform()->localScale()});
}

void UIParticleScale::Apply() {
    const float design = _designWidth / _designHeight;
    const float screen = ScreenW() / ScreenH();
    for (const auto& d : scaleDatas_) {
        if (!d.transform) continue;
        // With the defaults, 4:3 gives 1.333 / 1.775, about 0.751; a wide enough screen restores
        // the captured scale.
        d.transform->set_localScale(design > screen ? d.beginScale * (screen / design) : d.beginScale);
    }
}

void UIParticleScale::Start() { Apply(); }

void UIParticleScale::Update() {
    if (LastScreenX == ScreenW() && LastScreenY == ScreenH()) return;
    LastScreenX = ScreenW();
    LastScreenY = ScreenH();
    Apply();
}

}  // namespace hall
