/*
 * Builds tweens over a named colour property of a material, held by a weak handle. Both functions
 * check the property first, then start the tween and set the material as its target.
 */
#include "packages/tween/material_shortcuts.h"

#include "packages/tween/tween_manager.h"

namespace tween {

std::shared_ptr<Tween> DOFade(engine::Material& material, float endValue, const std::string& property, float duration) {
    // Returns before any tween exists, so callers must test for null before chaining.
    if (!material.HasProperty(property)) return nullptr;
    engine::Ref<engine::Material> target(&material);
    // The name is captured by value, since the caller's string may be gone while the tween still
    // runs.
    auto t = To([target, property] { return target ? target->GetColor(property).a : 0.0f; },
                [target, property](float a) {
                    if (!target) return;
                    engine::Color c = target->GetColor(property);
                    c.a = a;
                    target->SetColor(property, c);
                },
                endValue, duration);
    t->SetTarget(engine::Ref<engine::Object>(target));
    return t;
}

}  // namespace tween

namespace tween {

std::shared_ptr<Tween> DOColor(engine::Material& material, engine::Color endValue, const std::string& property,
                               float duration) {
    if (!material.HasProperty(property)) return nullptr;
    engine::Ref<engine::Material> target(&material);
    auto t = Started(std::make_shared<ColorTweener>(
        [target, property] { return target ? target->GetColor(property) : engine::Color{}; },
        [target, property](engine::Color c) {
            // Writes alpha too, so running this beside a fade of the same property makes the two
            // overwrite each other's alpha.
            if (target) target->SetColor(property, c);
        },
        endValue, duration));
    t->SetTarget(engine::Ref<engine::Object>(target));
    return t;
}

}  // namespace tween
