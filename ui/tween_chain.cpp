/*
 * Builds tweens for scripts and lets them be chained, combined into sequences and given script
 * callbacks. A static factory creates a library tween and passes it through Wrap, which fills
 * `current` plus either `tweener` or `sequence`. Instance calls work on `current`, or on
 * `sequence` for combining, and return the same shared wrapper so that the next call can follow.
 * Init changes library-wide defaults, so it has to run before the tweens it should affect are
 * made.
 */
#include "ui/tween_chain.h"

#include <string>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "packages/tween/graphic_shortcuts.h"
#include "packages/tween/material_shortcuts.h"
#include "packages/tween/transform_shortcuts.h"
#include "packages/tween/tween_manager.h"
#include "scripting/lua_binder.h"

namespace hall {

namespace {

using engine::Color;
using engine::Transform;
using engine::Vector3;
using Chain = TALMOREX_TweenChain;

// Turns a null target into a script error that names the operation, for example
// "TweenChain.MoveTo: target is nil", before the library gets a reference to it.
engine::Transform& Need(engine::Transform* target, const char* op) {
    if (!target) throw engine::ScriptError(std::string("TweenChain.") + op + ": target is nil");
    return *target;
}

// Matters for zero and very short durations. From 256 upwards the addition is lost to float
// rounding and the duration stays as given.
float Long(float duration) { return duration + Chain::kLengthening; }

// Scripts give all four channels, alpha included, as 0 to 255: (255, 128, 0, 255) becomes about
// (1, 0.5, 0, 1). Nothing is clamped here.
Color From255(const Color& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// Null when the node has no graphic; callers then fall back to NoneTo.
engine::ui::Graphic* GraphicOn(Transform& t) { return t.gameObject()->GetComponent<engine::ui::Graphic>(); }

// Starts the engine UI's own cross-fade on every active graphic under `root`, its own included.
template <class F>
tween::TweenCallback CrossFadeSubtree(Transform& root, F fade) {
    // The callback runs later than the factory, when the target may already be gone, so it is held
    // through a Ref and tested again. The graphics are also collected at that moment, which
    // includes children added in between.
    engine::Ref<Transform> ref(&root);
    return [ref, fade] {
        if (!ref) return;
        for (auto* g : ref->gameObject()->GetComponentsInChildren<engine::ui::Graphic>()) fade(*g);
    };
}

tween::ShakeSettings Shake(Vector3 strength, int vibrato, float randomness, bool snapping) {
    tween::ShakeSettings s;
    s.strength = strength;
    s.vibrato = vibrato;
    s.randomness = randomness;
    s.snapping = snapping;
    return s;
}

}  // namespace

// `sequence` and `current` share one object, so combining calls and general calls reach the same
// tween. `tweener` stays null, which is how From recognises a sequence.
Chain::Ptr Chain::Wrap(std::shared_ptr<tween::Sequence> seq) {
    Ptr w(new Chain());
    w->sequence = seq;
    w->current = std::move(seq);
    return w;
}

// The tween must not be null, because its ease is set at once. A later call to Ease replaces the
// linear setting.
Chain::Ptr Chain::Wrap(Transform*, std::shared_ptr<tween::Tween> tween) {
    Ptr w(new Chain());
    tween->SetEase(tween::Ease::Linear);
    w->tweener = tween;
    w->current = std::move(tween);
    return w;
}

// These are static settings of the library, so they also reach tweens made without this wrapper.
void Chain::Init() {
    tween::TweenDefaults::defaultTimeScaleIndependent = true;
    tween::TweenDefaults::defaultUpdateType = tween::UpdateType::Late;
}

Chain::Ptr Chain::Sequence() { return Wrap(tween::MakeSequence()); }

// The setter discards its value, so only time passes. As a fallback it keeps the length and
// callbacks a script relies on. Callers pass their plain duration, since the lengthening happens
// here, and the target may be null.
Chain::Ptr Chain::NoneTo(Transform* target, float duration) {
    return Single(target, tween::To([] { return 0; }, [](int) {}, 0, Long(duration)));
}

Chain::Ptr Chain::To(Transform* target, int startValue, int endValue, float duration, lua::Function setter) {
    // Only changes reach the script: the first call comes when the value leaves `startValue`.
    auto last = std::make_shared<int>(startValue);
    // Checked once, when the tween is made. Without a live setter the tween still runs its full
    // time and reports nothing.
    bool given = setter.IsAlive();
    auto t = tween::To([startValue] { return startValue; },
                       [last, given, setter](int v) {
                           // Going from 0 to 3, library values of 0, 1, 1, 3 reach the script as 1
                           // and 3. `last` is shared, so it survives copies of this callback and
                           // carries over from one loop to the next.
                           if (v == *last) return;
                           *last = v;
                           if (given) setter.Call(v);
                       },
                       endValue, Long(duration));
    return Single(target, t);
}

// `pos` is a screen position. It is converted once, here, so the tween does not follow a camera
// that moves afterwards.
Chain::Ptr Chain::MoveTo(Transform* target, Vector3 pos, float duration, engine::Camera* camera) {
    Transform& t = Need(target, "MoveTo");
    if (!camera) throw engine::ScriptError("TweenChain.MoveTo: camera is nil");
    return Single(target, tween::DOMove(t, camera->ScreenToWorldPoint(pos), Long(duration)));
}

Chain::Ptr Chain::MoveBy(Transform* target, Vector3 pos, float duration, engine::Camera* camera) {
    Transform& t = Need(target, "MoveBy");
    if (!camera) throw engine::ScriptError("TweenChain.MoveBy: camera is nil");
    // Subtracting the world point of the screen origin turns a position into a displacement, free
    // of where the camera stands. With an orthographic, unrotated camera showing 100 pixels per
    // world unit, (200, 0, 0) becomes (2, 0, 0).
    Vector3 by = camera->ScreenToWorldPoint(pos) - camera->ScreenToWorldPoint(Vector3{});
    return Single(target, tween::DOBlendableMoveBy(t, by, Long(duration)));
}

Chain::Ptr Chain::LocalMoveTo(Transform* target, Vector3 pos, float duration) {
    return Single(target, tween::DOLocalMove(Need(target, "LocalMoveTo"), pos, Long(duration)));
}

Chain::Ptr Chain::LocalMoveBy(Transform* target, Vector3 pos, float duration) {
    return Single(target, tween::DOBlendableLocalMoveBy(Need(target, "LocalMoveBy"), pos, Long(duration)));
}

// FastBeyond360 keeps full turns: an angle of 720 spins the node twice. LocalRotateTo uses Fast,
// which takes the short way, so 0 to 270 turns back by 90.
Chain::Ptr Chain::RotateTo(Transform* target, Vector3 angle, float duration) {
    return Single(target,
                  tween::DORotate(Need(target, "RotateTo"), angle, Long(duration), tween::RotateMode::FastBeyond360));
}

Chain::Ptr Chain::RotateBy(Transform* target, Vector3 angle, float duration) {
    return Single(target, tween::DOBlendableRotateBy(Need(target, "RotateBy"), angle, Long(duration)));
}

Chain::Ptr Chain::LocalRotateTo(Transform* target, Vector3 angle, float duration) {
    return Single(target,
                  tween::DOLocalRotate(Need(target, "LocalRotateTo"), angle, Long(duration), tween::RotateMode::Fast));
}

Chain::Ptr Chain::ScaleTo(Transform* target, Vector3 scale, float duration) {
    return Single(target, tween::DOScale(Need(target, "ScaleTo"), scale, Long(duration)));
}

Chain::Ptr Chain::ScaleBy(Transform* target, Vector3 scale, float duration) {
    return Single(target, tween::DOBlendableScaleBy(Need(target, "ScaleBy"), scale, Long(duration)));
}

// `opacity` runs from 0 to 255, so 51 fades to an alpha of 0.2. A missing target is an error, but
// a missing graphic only drops the visible effect.
Chain::Ptr Chain::FadeTo(Transform* target, int opacity, float duration) {
    auto* g = GraphicOn(Need(target, "FadeTo"));
    if (!g) return NoneTo(target, duration);
    return Single(target, tween::DOFade(*g, static_cast<float>(opacity) / 255.0f, Long(duration)));
}

Chain::Ptr Chain::FadeToAll(Transform* target, int opacity, float duration) {
    Ptr w = FadeTo(target, opacity, duration);
    float alpha = static_cast<float>(opacity) / 255.0f;
    // The cross-fade begins with the tween, so Delay holds back both. It occupies the tween's
    // start slot, the one On sets for Slot::Start. `*target` is valid here because FadeTo has
    // already thrown for null.
    w->current->OnStart(CrossFadeSubtree(
        *target, [alpha, duration](engine::ui::Graphic& g) { g.CrossFadeAlpha(alpha, duration, false); }));
    return w;
}

Chain::Ptr Chain::ColorTo(Transform* target, Color color, float duration) {
    auto* g = GraphicOn(Need(target, "ColorTo"));
    if (!g) return NoneTo(target, duration);
    return Single(target, tween::DOColor(*g, From255(color), Long(duration)));
}

// Same pattern as FadeToAll: ColorTo handles the target's own graphic and supplies the wrapper,
// and its start callback cross-fades the whole subtree.
Chain::Ptr Chain::ColorToAll(Transform* target, Color color, float duration) {
    Ptr w = ColorTo(target, color, duration);
    Color c = From255(color);
    w->current->OnStart(CrossFadeSubtree(
        *target, [c, duration](engine::ui::Graphic& g) { g.CrossFadeColor(c, duration, false, true); }));
    return w;
}

Chain::Ptr Chain::FadeParticleColor(Transform* target, Color color, float duration) {
    auto* r = Need(target, "FadeParticleColor").gameObject()->GetComponent<engine::Renderer>();
    engine::Material* m = r ? r->material() : nullptr;
    // No material, or one without the tint colour: keep the timing with a tween that does nothing.
    std::shared_ptr<tween::Tween> t = m ? tween::DOColor(*m, From255(color), "_TintColor", Long(duration)) : nullptr;
    // Wrap dereferences the tween, so a null one must be replaced before it gets there.
    if (!t) return NoneTo(target, duration);
    return Single(target, t);
}

// One strength for all axes: 5 is passed on as (5, 5, 5) to the overload below.
Chain::Ptr Chain::ShakePosition(Transform* target, float duration, float strength, int vibrato, float randomness,
                                bool snapping) {
    return ShakePosition(target, duration, Vector3{strength, strength, strength}, vibrato, randomness, snapping);
}

Chain::Ptr Chain::ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato, float randomness,
                                bool snapping) {
    return Single(target, tween::DOShakePosition(Need(target, "ShakePosition"), duration,
                                                 Shake(strength, vibrato, randomness, snapping)));
}

// Scale and rotation shakes offer no snapping and always pass false; only ShakePosition lets the
// script choose.
Chain::Ptr Chain::ShakeScale(Transform* target, float duration, float strength, int vibrato, float randomness) {
    return Single(target, tween::DOShakeScale(Need(target, "ShakeScale"), duration,
                                              Shake({strength, strength, strength}, vibrato, randomness, false)));
}

Chain::Ptr Chain::ShakeRotation(Transform* target, float duration, float strength, int vibrato, float randomness) {
    return Single(target, tween::DOShakeRotation(Need(target, "ShakeRotation"), duration,
                                                 Shake({strength, strength, strength}, vibrato, randomness, false)));
}

// Adds `other->current`, so a single tween and a whole sequence can both be nested. When nothing
// can be added the wrapper is still returned, so the script's chain goes on.
Chain::Ptr Chain::Append(const Ptr& other) {
    if (sequence && other) sequence->Append(other->current);
    return self();
}

Chain::Ptr Chain::Insert(const Ptr& other) { return InsertTime(0, other); }

// `time` counts from the start of the sequence, whatever was appended before. After appending
// tweens of 1 and 2 seconds, inserting at 0.5 overlaps both if the new tween lasts longer than
// half a second.
Chain::Ptr Chain::InsertTime(float time, const Ptr& other) {
    if (sequence && other) sequence->Insert(time, other->current);
    return self();
}

// A gap of 2 after a one-second tween makes the next appended tween start at 3.
Chain::Ptr Chain::AppendInterval(float time) {
    if (sequence) sequence->AppendInterval(time);
    return self();
}

Chain::Ptr Chain::Ease(int ease) {
    // The number comes straight from a script, so it is checked before the cast to the enum.
    if (!tween::IsKnownEase(ease)) {
        engine::Debug::LogWarning("TweenChain.Ease: unknown ease " + std::to_string(ease) + ", ease left as it was");
        return self();
    }
    current->SetEase(static_cast<tween::Ease>(ease));
    return self();
}

Chain::Ptr Chain::Delay(float delay) {
    current->SetDelay(delay);
    return self();
}

// Swaps the direction: the value given to the factory becomes the starting point and the target's
// present value the end.
Chain::Ptr Chain::From() {
    if (tweener) tweener->SetFrom();
    return self();
}

Chain::Ptr Chain::Loop(int loops, int type) {
    if (sequence) {
        sequence->SetLoops(loops);
        return self();
    }
    // For a move from 0 to 10, type 1 runs back from 10 to 0 on the second pass, type 2 goes on
    // from 10 to 20, and other types jump back to 0.
    auto lt = type == 1 ? tween::LoopType::Yoyo : type == 2 ? tween::LoopType::Incremental : tween::LoopType::Restart;
    current->SetLoops(loops, lt);
    return self();
}

// With false, a finished tween stays in the library and can be rewound or restarted.
Chain::Ptr Chain::SetAutoKill(bool bAuto) {
    current->SetAutoKill(bAuto);
    return self();
}

// Builds one callback and hands it to the chosen slot. Wrapper, tween and callback then hold one
// another, so a script may drop its own reference and still receive the wrapper when the event
// fires.
Chain::Ptr Chain::On(Slot slot, lua::Function func) {
    tween::TweenCallback cb;
    if (func.IsAlive()) {
        // Holds the wrapper until the tween is dropped (the library then empties its slots).
        cb = [func, w = self()] { func.Call(w); };
    } else {
        cb = [] {};
    }
    tween::Tween& t = *current;
    switch (slot) {
        case Slot::Update: t.OnUpdate(std::move(cb)); break;
        case Slot::Complete: t.OnComplete(std::move(cb)); break;
        case Slot::StepComplete: t.OnStepComplete(std::move(cb)); break;
        case Slot::Start: t.OnStart(std::move(cb)); break;
        case Slot::Kill: t.OnKill(std::move(cb)); break;
        case Slot::Pause: t.OnPause(std::move(cb)); break;
        case Slot::Play: t.OnPlay(std::move(cb)); break;
        case Slot::Rewind: t.OnRewind(std::move(cb)); break;
    }
    return self();
}

// The playback calls from here to Kill go to `current`, so on a sequence they drive everything
// nested in it.
Chain::Ptr Chain::Play() {
    current->Play();
    return self();
}
Chain::Ptr Chain::Pause() {
    current->Pause();
    return self();
}
Chain::Ptr Chain::Complete() {
    current->Complete();
    return self();
}
Chain::Ptr Chain::Rewind() {
    current->Rewind();
    return self();
}
Chain::Ptr Chain::Restart() {
    current->Restart();
    return self();
}
Chain::Ptr Chain::Goto(float f, bool andPlay) {
    current->Goto(f, andPlay);
    return self();
}
// True takes the tween to its end before removing it. `current` is not reset, so the wrapper keeps
// its pointer to the killed tween.
Chain::Ptr Chain::Kill(bool complete) {
    current->Kill(complete);
    return self();
}

namespace {

// ShakePosition and Loop are each registered twice under one name; the lambdas select the C++
// overload, since a bare member address would be ambiguous.
void RegisterTweenChain(lua::State& s) {
    using T = Transform*;
    using V = Vector3;
    lua::ClassBuilder<Chain> c(s, "TALMOREX_TweenChain");
    c.staticFunc("Init", &Chain::Init)
        .staticFunc("Sequence", &Chain::Sequence)
        .staticFunc("NoneTo", &Chain::NoneTo)
        .staticFunc("To", &Chain::To)
        .staticFunc("MoveTo", &Chain::MoveTo)
        .staticFunc("MoveBy", &Chain::MoveBy)
        .staticFunc("LocalMoveTo", &Chain::LocalMoveTo)
        .staticFunc("LocalMoveBy", &Chain::LocalMoveBy)
        .staticFunc("RotateTo", &Chain::RotateTo)
        .staticFunc("RotateBy", &Chain::RotateBy)
        .staticFunc("LocalRotateTo", &Chain::LocalRotateTo)
        .staticFunc("ScaleTo", &Chain::ScaleTo)
        .staticFunc("ScaleBy", &Chain::ScaleBy)
        .staticFunc("FadeTo", &Chain::FadeTo)
        .staticFunc("FadeToAll", &Chain::FadeToAll)
        .staticFunc("ColorTo", &Chain::ColorTo)
        .staticFunc("ColorToAll", &Chain::ColorToAll)
        .staticFunc("FadeParticleColor", &Chain::FadeParticleColor)
        .staticFunc("ShakePosition", [](T t, float d, float s, int v, float r,
                                        bool sn) { return Chain::ShakePosition(t, d, s, v, r, sn); })
        .staticFunc("ShakePosition",
                    [](T t, float d, V s, int v, float r, bool sn) { return Chain::ShakePosition(t, d, s, v, r, sn); })
        .staticFunc("ShakeScale", &Chain::ShakeScale)
        .staticFunc("ShakeRotation", &Chain::ShakeRotation)
        .func("Append", [](Chain& w, const Chain::Ptr& o) { return w.Append(o); })
        .func("Insert", [](Chain& w, const Chain::Ptr& o) { return w.Insert(o); })
        .func("InsertTime", [](Chain& w, float time, const Chain::Ptr& o) { return w.InsertTime(time, o); })
        .func("AppendInterval", &Chain::AppendInterval)
        .func("Ease", &Chain::Ease)
        .func("Delay", &Chain::Delay)
        .func("From", &Chain::From)
        .func("Loop", [](Chain& w, int loops) { return w.Loop(loops); })
        .func("Loop", [](Chain& w, int loops, int type) { return w.Loop(loops, type); })
        .func("SetAutoKill", &Chain::SetAutoKill)
        .func("Play", &Chain::Play)
        .func("Pause", &Chain::Pause)
        .func("Complete", &Chain::Complete)
        .func("Rewind", &Chain::Rewind)
        .func("Restart", &Chain::Restart)
        .func("Goto", &Chain::Goto)
        .func("Kill", &Chain::Kill)
        .func("IsComplete", &Chain::IsComplete)
        .func("IsPlaying", &Chain::IsPlaying);
    const std::pair<const char*, Chain::Slot> slots[] = {
        {"OnUpdate", Chain::Slot::Update},
        {"OnComplete", Chain::Slot::Complete},
        {"OnStepComplete", Chain::Slot::StepComplete},
        {"OnStart", Chain::Slot::Start},
        {"OnKill", Chain::Slot::Kill},
        {"OnPause", Chain::Slot::Pause},
        {"OnPlay", Chain::Slot::Play},
        {"OnRewind", Chain::Slot::Rewind},
    };
    // `slot` is captured by value because the table is local, while the registered functions
    // outlive this call.
    for (const auto& [name, slot] : slots)
        c.func(name, [slot](Chain& w, lua::Function f) { return w.On(slot, std::move(f)); });
}

}  // namespace

void RegisterTweenChainBinding() { LuaBinder::Add(BindStep::GlobalClasses, RegisterTweenChain); }

}  // namespace hall
