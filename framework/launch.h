#pragma once
// The first scene's start component: shows the splash for one frame, switches on the host's two
// objects (Main's first, so Main is created at once) and fades the splash background away.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace hall {

class Launch : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Main;
    engine::Ref<engine::GameObject> MainPic;
    engine::Ref<engine::GameObject> GameManager;
    engine::Ref<engine::GameObject> FadeBg;

    // The UI fades a graphic's alpha to 0 over the given seconds, ignoring the time scale, and
    // answers true; false when the component is no graphic. Filled by the UI library.
    static std::function<bool(engine::Component&, float seconds)> crossFadeGraphic;
    // Whether the component is an animator; filled by the animation library.
    static std::function<bool(engine::Component&)> isAnimator;

    void Awake() override;
    void Start() override;
    engine::Routine PlaySplash();
    void LoadMainScene();
};

// Registers the boot components by name for scene data (Launch and its fields, Main).
void RegisterBootTypes();

}  // namespace hall
