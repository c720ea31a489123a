/*
 * Builds tweens that read and write a UI graphic's colour through a weak handle, so a lost graphic
 * turns the reads into a default value and the writes into nothing. Both functions set the graphic
 * as the tween's target before returning it.
 */
#include "packages/tween/graphic_shortcuts.h"

#include "packages/tween/tween_manager.h"

namespace tween {

std::shared_ptr<ColorTweener> DOColor(engine::ui::Graphic& g, engine::Color to, float duration) {
    engine::Ref<engine::ui::Graphic> ref(&g);
    auto t = Started(std::make_shared<ColorTweener>([ref] { return ref ? ref->color() : engine::Color{}; },
                                                    [ref](engine::Color c) {
                                                        if (ref) ref->set_color(c);
                                                    },
                                                    to, duration));
    t->SetTarget(engine::Ref<engine::Object>(ref));
    return t;
}

std::shared_ptr<FloatTweener> DOFade(engine::ui::Graphic& g, float alpha, float duration) {
    engine::Ref<engine::ui::Graphic> ref(&g);
    auto t = To([ref] { return ref ? ref->color().a : 0.0f; },
                [ref](float a) {
                    if (!ref) return;
                    // The colour is read afresh at each write, so a red, green or blue changed by
                    // other code during the fade is kept.
                    engine::Color c = ref->color();
                    c.a = a;
                    ref->set_color(c);
                },
                alpha, duration);
    t->SetTarget(engine::Ref<engine::Object>(ref));
    return t;
}

}  // namespace tween
