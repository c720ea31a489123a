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
