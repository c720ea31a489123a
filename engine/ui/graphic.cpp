#include "engine/ui/graphic.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/player_hook.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine::ui {

// The graphics with a running fade, advanced once per frame in the UI phase.
class GraphicFades {
public:
    static GraphicFades& Instance() {
        static auto* fades = new GraphicFades();  // used until exit
        return *fades;
    }

    void Add(Graphic& g) {
        if (hook_.Ensure()) graphics_.clear();  // a new player: the old list belonged to its world
        if (g.listed_) return;
        g.listed_ = true;
        graphics_.emplace_back(&g);
    }

private:
    GraphicFades() : hook_(FramePhase::UIGraphics, -100, [this] { Step(); }) {}

    void Step() {
        std::vector<Ref<Graphic>> running;
        running.swap(graphics_);
        for (auto& ref : running) {
            Graphic* g = ref.get();
            if (!g) continue;
            GameObject* go = g->gameObject();
            bool keep = g->fade_ && go && go->activeInHierarchy();
            if (keep) {
                const Graphic::Fade& f = *g->fade_;
                keep = g->AdvanceFade(f.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
            }
            if (keep) {
                graphics_.push_back(std::move(ref));
            } else {
                // A deactivated object's fade stops where it is.
                g->fade_.reset();
                g->listed_ = false;
            }
        }
    }

    PlayerHook hook_;
    std::vector<Ref<Graphic>> graphics_;
};

Color Graphic::renderedColor() const {
    return {color_.r * rendererColor_.r, color_.g * rendererColor_.g, color_.b * rendererColor_.b,
            color_.a * rendererColor_.a};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    StartFade(Color(0, 0, 0, alpha), duration, ignoreTimeScale, FadeMode::Alpha);
}

void Graphic::CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha) {
    StartFade(targetColor, duration, ignoreTimeScale, useAlpha ? FadeMode::All : FadeMode::Rgb);
}

void Graphic::StartFade(const Color& target, float duration, bool ignoreTimeScale, FadeMode mode) {
    if (rendererColor_ == target) {
        fade_.reset();
        return;
    }
    fade_ = Fade{rendererColor_, target, mode, duration, ignoreTimeScale};
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || duration <= 0) {
        ApplyFade(1);
        fade_.reset();
        return;
    }
    GraphicFades::Instance().Add(*this);
}

void Graphic::ApplyFade(float t) {
    const Fade& f = *fade_;
    Color lerped = Color::Lerp(f.start, f.target, t);
    switch (f.mode) {
        case FadeMode::All: rendererColor_ = lerped; break;
        case FadeMode::Rgb: rendererColor_ = {lerped.r, lerped.g, lerped.b, f.start.a}; break;
        case FadeMode::Alpha: rendererColor_ = {f.start.r, f.start.g, f.start.b, lerped.a}; break;
    }
}

bool Graphic::AdvanceFade(float dt) {
    Fade& f = *fade_;
    f.elapsed += dt;
    if (f.elapsed < f.duration) {
        ApplyFade(f.elapsed / f.duration);
        return true;
    }
    ApplyFade(1);
    return false;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    TypeRegistry::Instance()
        .Register<Graphic>("Graphic")
        .base<Behaviour>()
        .property("color", &Graphic::color, &Graphic::set_color);
    return true;
}();
}  // namespace

}  // namespace engine::ui
