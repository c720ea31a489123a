/*
 * Carries the first scene over to the running host: Start launches PlaySplash as a routine, which
 * waits for the end of the frame and then calls LoadMainScene. Each object reference is tested
 * before use, so one left unassigned skips only its own step.
 */
#include "framework/launch.h"

#include "engine/core/input.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "framework/main_host.h"

namespace hall {

std::function<bool(engine::Component&)> Launch::isAnimator;

void Launch::Awake() { engine::Input::set_multiTouchEnabled(false); }

void Launch::Start() { StartRoutine(PlaySplash()); }

engine::Routine Launch::PlaySplash() {
    if (auto* pic = MainPic.get()) pic->SetActive(true);
    // Without this wait the picture would be switched off in the same call that switched it on,
    // and never be drawn.
    co_await engine::EndOfFrame{};
    LoadMainScene();
}

void Launch::LoadMainScene() {
    if (auto* pic = MainPic.get()) pic->SetActive(false);
    if (auto* main = Main.get()) main->SetActive(true);
    if (auto* manager = GameManager.get()) manager->SetActive(true);

    auto* bg = FadeBg.get();
    if (!bg) return;
    // Collected first: switching animator objects off changes the tree being walked.
    std::vector<engine::Ref<engine::Component>> components;
    bg->VisitSubtree(false, [&](engine::Component* c) {
        components.emplace_back(c);
        return true;
    });
    for (const auto& ref : components) {
        engine::Component* c = ref.get();
        // An earlier turn of the loop can have destroyed this component, so the reference is asked
        // again here.
        if (!c) continue;
        if (auto* graphic = dynamic_cast<engine::ui::Graphic*>(c)) {
            graphic->CrossFadeAlpha(0.0f, 1.5f, true);
            continue;
        }
        // Reached only by components that are not graphics. While isAnimator is empty, no object
        // is switched off.
        if (isAnimator && isAnimator(*c) && c->gameObject()) c->gameObject()->SetActive(false);
    }
}

void RegisterBootTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<Launch>("Launch")
        .base<engine::Behaviour>()
        .field("Main", &Launch::Main)
        .field("MainPic", &Launch::MainPic)
        .field("GameManager", &Launch::GameManager)
        .field("FadeBg", &Launch::FadeBg);
    registry.Register<HallFramework::Main>("HallFramework.Main").base<engine::Behaviour>();
}

}  // namespace hall
