/*
 * Loads effects and animators for scripts, plays them and reports when they start and finish.
 * Effects go through Prepare, which loads and records an instance, and then usually through a
 * watch routine on the host object that activates it and later calls Finish. Animators are cached
 * and reused: they are shown with alpha 0, played, and made visible a frame later by FinishPlay.
 * Both maps use bundle name plus asset name as key and hold Refs, since scripts can destroy the
 * objects at any time.
 */
#include "ui/animator_manager.h"

#include "binding/lua.h"
#include "engine/anim/particle_system.h"
#include "engine/core/debug.h"
#include "engine/ui/canvas_group.h"
#include "framework/main_host.h"
#include "framework/resource_manager.h"
#include "scripting/lua_binder.h"
#include "scripting/script_components.h"
#include "ui/sorting_order.h"

namespace hall {

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Ref;

// Without a host the routine is dropped unrun and an error is logged. The callers here carry on
// regardless of the result.
bool RunOnHost(engine::Routine routine) {
    HallFramework::Main* host = HallFramework::Main::Inst.get();
    if (!host || !host->gameObject()) {
        engine::Debug::LogError("AnimatorManager: no Main to run the watch on");
        return false;
    }
    host->StartRoutine(std::move(routine));
    return true;
}

void Call(const lua::Function& f, GameObject* go) {
    if (f.IsAlive()) f.Call(go);
}

}  // namespace

std::shared_ptr<TALMOREX_AnimatorManager> TALMOREX_AnimatorManager::inst() {
    static auto instance = std::make_shared<TALMOREX_AnimatorManager>();
    return instance;
}

void TALMOREX_AnimatorManager::AddAnimator(const std::string& key, engine::Animator* ani) {
    animators.emplace(key, Ref<engine::Animator>(ani));
}

engine::Animator* TALMOREX_AnimatorManager::GetAnimator(const std::string& key) const {
    auto it = animators.find(key);
    // A null result has two causes: the key was never added, or the animator behind it has been
    // destroyed.
    return it == animators.end() ? nullptr : it->second.get();
}

void TALMOREX_AnimatorManager::AddEffect(const std::string& key, GameObject* root) {
    playingEffects.emplace(key, Ref<GameObject>(root));
}

GameObject* TALMOREX_AnimatorManager::GetEffect(const std::string& key) const {
    auto it = playingEffects.find(key);
    return it == playingEffects.end() ? nullptr : it->second.get();
}

GameObject* TALMOREX_AnimatorManager::LoadEffect(const std::string& abName, const std::string& effectName) {
    engine::Transform* t =
        HallFramework::TALMOREX_ResourceManager::LoadTemplate(abName, effectName, nullptr, nullptr, nullptr);
    return t ? t->gameObject() : nullptr;
}

// Common first half of the effect players. `deactivate` hides the instance until its watch routine
// switches it on; `collect` gathers the particle systems, which just the callers of Watch need. A
// failed load gives a Prepared without an instance, and callers must test for that.
TALMOREX_AnimatorManager::Prepared TALMOREX_AnimatorManager::Prepare(const std::string& abName,
                                                                     const std::string& effectName, bool deactivate,
                                                                     bool collect) {
    Prepared p;
    p.instance = LoadEffect(abName, effectName);
    if (!p.instance) return p;
    // The two names are joined without a separator, so "fx" and "boom" are stored as "fxboom".
    // IsEffectActive expects its path in that form.
    p.key = abName + effectName;
    AddEffect(p.key, p.instance);
    // Only a newly added group is told to let clicks through; a group that came with the effect
    // keeps its own settings.
    if (!p.instance->GetComponent<engine::ui::CanvasGroup>())
        p.instance->AddComponent<engine::ui::CanvasGroup>()->set_blocksRaycasts(false);
    if (deactivate && p.instance->activeSelf()) p.instance->SetActive(false);
    p.instance->transform()->SetAsLastSibling();
    if (collect)
        for (ParticleSystem* ps : p.instance->GetComponentsInChildren<ParticleSystem>(true)) p.systems.emplace_back(ps);
    return p;
}

// Chooses how the end of the effect is found. One looping system is enough to rule out waiting for
// all to stop, so a mix of one looping and two plain systems gets the fixed 3 seconds. An effect
// without particle systems counts as one-shot and finishes at the first check.
void TALMOREX_AnimatorManager::Watch(const Prepared& p, lua::Function completeCallback) {
    bool oneShot = true;
    for (const auto& ps : p.systems)
        if (ps && ps->main().loop) oneShot = false;
    if (oneShot)
        RunOnHost(ParticleWatch(Ref<GameObject>(p.instance), p.systems, p.key, std::move(completeCallback)));
    else
        RunOnHost(TimedWatch(Ref<GameObject>(p.instance), 3.0f, p.key, std::move(completeCallback)));
}

engine::Transform* TALMOREX_AnimatorManager::PlayEffect(const std::string& abName, const std::string& effectName,
                                                        lua::Function startCallback, lua::Function completeCallback) {
    Prepared p = Prepare(abName, effectName, true, true);
    if (!p.instance) return nullptr;
    // The start callback may destroy the instance, so it is held by a Ref and tested again before
    // its transform is returned.
    Ref<GameObject> instance(p.instance);
    Watch(p, std::move(completeCallback));
    Call(startCallback, instance.get());
    return instance ? instance->transform() : nullptr;
}

engine::Transform* TALMOREX_AnimatorManager::DDZPlayEffect(const std::string& abName, const std::string& effectName,
                                                           float waitSeconds, lua::Function startCallback,
                                                           lua::Function completeCallback) {
    // The end is set by waitSeconds alone, so no particle systems are collected.
    Prepared p = Prepare(abName, effectName, true, false);
    if (!p.instance) return nullptr;
    Ref<GameObject> instance(p.instance);
    // The depth settings are in place before TimedWatch activates the instance a frame later.
    auto* depth = p.instance->AddComponent<UIDepth>();
    depth->isUI = false;
    depth->order = 3;
    RunOnHost(TimedWatch(instance, waitSeconds, p.key, std::move(completeCallback)));
    Call(startCallback, instance.get());
    return instance ? instance->transform() : nullptr;
}

engine::Transform* TALMOREX_AnimatorManager::PlayEffectKeepAlive(const std::string& abName,
                                                                 const std::string& effectName,
                                                                 lua::Function startCallback,
                                                                 lua::Function completeCallback, bool keepAlive) {
    // Unlike the other two players, this one does not deactivate the instance first.
    Prepared p = Prepare(abName, effectName, false, true);
    if (!p.instance) return nullptr;
    Ref<GameObject> instance(p.instance);
    // With keepAlive no watch is started: the completion callback is not used, and the instance
    // stays until something else removes it.
    if (!keepAlive) Watch(p, std::move(completeCallback));
    Call(startCallback, instance.get());
    return instance ? instance->transform() : nullptr;
}

bool TALMOREX_AnimatorManager::IsEffectActive(const std::string& path) const {
    // A given path asks about that one effect; an empty one asks whether any recorded effect is
    // active.
    if (!path.empty()) {
        GameObject* go = GetEffect(path);
        return go && go->activeSelf();
    }
    for (const auto& [key, ref] : playingEffects)
        if (ref && ref->activeSelf()) return true;
    return false;
}

// The parameters are taken by value because the routine outlives the call that made it; references
// to the caller's objects would dangle after the first wait.
engine::Routine TALMOREX_AnimatorManager::ParticleWatch(Ref<GameObject> instance,
                                                        std::vector<Ref<ParticleSystem>> systems, std::string key,
                                                        lua::Function completeCallback) {
    // Holds the manager itself alive across the waits, as Finish needs it at the end.
    auto self = shared_from_this();
    co_await engine::NextFrame{};
    if (!instance) co_return;
    instance->SetActive(true);
    // Leaves two frames between activation and the first check, so systems that have only just
    // been switched on are not judged at once. Later checks keep the same spacing.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    for (;;) {
        if (!instance) co_return;
        bool allStopped = true;
        for (const auto& ps : systems) {
            // A destroyed system ends the watch without a completion call.
            if (!ps) co_return;
            if (!ps->isStopped()) allStopped = false;
        }
        if (allStopped) {
            self->Finish(instance.get(), key, completeCallback);
            co_return;
        }
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
    }
}

engine::Routine TALMOREX_AnimatorManager::TimedWatch(Ref<GameObject> instance, float seconds, std::string key,
                                                     lua::Function completeCallback) {
    auto self = shared_from_this();
    co_await engine::NextFrame{};
    if (!instance) co_return;
    instance->SetActive(true);
    // A wait of zero or less means no timed end: the effect is activated and then left alone, with
    // no completion call.
    if (seconds <= 0) co_return;
    co_await engine::WaitForSeconds{seconds};
    if (instance) self->Finish(instance.get(), key, completeCallback);
}

void TALMOREX_AnimatorManager::Finish(GameObject* instance, const std::string& key,
                                      const lua::Function& completeCallback) {
    // The whole cleanup depends on a live callback. Without one the instance is not destroyed and
    // its entry stays in playingEffects.
    if (!completeCallback.IsAlive()) return;
    // The callback gets the instance first and may destroy it, so the Ref decides afterwards
    // whether there is still something to destroy. The key is the routine's own copy and stays
    // valid when the entry is erased.
    Ref<GameObject> keep(instance);
    completeCallback.Call(instance);
    playingEffects.erase(key);
    if (keep) engine::Object::Destroy(keep.get());
}

engine::Animator* TALMOREX_AnimatorManager::LoadAnimator(const std::string& abName, const std::string& animatorName) {
    // Entries of destroyed animators are removed before the lookup, so AddAnimator meets no stale
    // entry under the same key when the animator is loaded again.
    std::erase_if(animators, [](const auto& entry) { return !entry.second; });
    const std::string key = abName + animatorName;
    if (engine::Animator* kept = GetAnimator(key)) return kept;
    GameObject* instance = LoadEffect(abName, animatorName);
    if (!instance) return nullptr;
    auto* ani = instance->GetComponent<engine::Animator>();
    if (ani) AddAnimator(key, ani);
    return ani;
}

// Expects a live animator. Alpha goes to 0 before activation, so the old pose is not seen;
// FinishPlay must follow to bring the group back.
GameObject* TALMOREX_AnimatorManager::ShowAnimator(engine::Animator* ani) {
    GameObject* go = ani->gameObject();
    if (auto* group = go->GetComponent<engine::ui::CanvasGroup>()) group->set_alpha(0);
    go->SetActive(true);
    go->transform()->SetAsLastSibling();
    return go;
}

// Shows the group again a frame later (the first pose is in place by then), then reports the start.
void TALMOREX_AnimatorManager::FinishPlay(engine::Animator* ani, lua::Function startCallback) {
    GameObject* go = ani->gameObject();
    Ref<engine::ui::CanvasGroup> group(go->GetComponent<engine::ui::CanvasGroup>());
    // The group is passed as a parameter, not captured: the lambda object is gone after this
    // statement, while parameters are kept in the routine's frame. An object without a group gives
    // an empty Ref, and the routine then changes nothing.
    RunOnHost([](Ref<engine::ui::CanvasGroup> g) -> engine::Routine {
        co_await engine::NextFrame{};
        if (g) g->set_alpha(1);
    }(group));
    Call(startCallback, go);
}

engine::Transform* TALMOREX_AnimatorManager::PlayAnimator(const std::string& abName, const std::string& animatorName,
                                                          lua::Function startCallback, lua::Function completeCallback) {
    engine::Animator* ani = LoadAnimator(abName, animatorName);
    if (!ani) return nullptr;
    Ref<engine::Animator> ref(ani);
    GameObject* go = ShowAnimator(ani);
    // Completion is reported through the AnimatorComplete component; without it the completion
    // callback is not used. The handler is assigned anew on each play, so a cached animator
    // reports to the latest caller, and it is set before Play so that it is ready for the new run.
    if (auto* complete = go->GetComponent<AnimatorComplete>()) {
        Ref<GameObject> object(go);
        complete->onComplete = [completeCallback, ref, object] {
            // Passes a null object if the animator was destroyed in the meantime.
            if (completeCallback.IsAlive()) completeCallback.Call(ref ? object.get() : nullptr);
        };
    }
    ani->Play(animatorName, -1, 0);
    FinishPlay(ani, std::move(startCallback));
    return ref ? ref->transform() : nullptr;
}

engine::Transform* TALMOREX_AnimatorManager::PlayAnimator_Complete(const std::string& abName,
                                                                   const std::string& animatorName,
                                                                   lua::Function startCallback,
                                                                   lua::Function completeCallback) {
    engine::Animator* ani = LoadAnimator(abName, animatorName);
    if (!ani) return nullptr;
    Ref<engine::Animator> ref(ani);
    ShowAnimator(ani);
    // Played before the watch starts: its first check must see the new play, not a replayed
    // animator's finished last one.
    ani->Play(animatorName, -1, 0);
    // ProgressWatch has no wait before its first check, so the animator is tested again afterwards
    // before FinishPlay uses it.
    RunOnHost(AnimatorIsComplete(ani, std::move(completeCallback)));
    if (!ref) return nullptr;
    FinishPlay(ref.get(), std::move(startCallback));
    return ref ? ref->transform() : nullptr;
}

engine::Routine TALMOREX_AnimatorManager::AnimatorIsComplete(engine::Animator* ani, lua::Function completeCallback) {
    // Wraps the raw pointer in a Ref before the routine begins, so the animator's destruction can
    // be noticed between frames.
    return ProgressWatch(Ref<engine::Animator>(ani), std::move(completeCallback));
}

engine::Routine TALMOREX_AnimatorManager::ProgressWatch(Ref<engine::Animator> ref, lua::Function completeCallback) {
    if (!ref || !completeCallback.IsAlive()) co_return;
    for (;;) {
        if (!ref) co_return;
        // A dead callback can never be called again: nothing is left to watch for.
        if (!completeCallback.IsAlive()) co_return;
        // A reading of 0.98 waits for another frame; 1 or more calls back once and ends the watch.
        if (ref->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1) {
            completeCallback.Call(ref->gameObject());
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void TALMOREX_AnimatorManager::StopAnimator(const std::string& path) {
    // Just hides the object. The cache entry stays, so the next play reuses the same animator.
    if (engine::Animator* ani = GetAnimator(path)) ani->gameObject()->SetActive(false);
}

namespace {

void RegisterAnimatorManager(lua::State& s) {
    using M = TALMOREX_AnimatorManager;
    lua::ClassBuilder<M>(s, "TALMOREX_AnimatorManager")
        .ctor<>()
        .staticProp("inst", [] { return M::inst(); })
        .func("LoadEffect", &M::LoadEffect)
        .func("PlayEffect", &M::PlayEffect)
        .func("DDZPlayEffect", &M::DDZPlayEffect)
        .func("PlayEffectKeepAlive", &M::PlayEffectKeepAlive)
        .func("IsEffectActive", [](M& m) { return m.IsEffectActive(""); })
        .func("IsEffectActive", [](M& m, std::string path) { return m.IsEffectActive(path); })
        .func("LoadAnimator", &M::LoadAnimator)
        .func("PlayAnimator", &M::PlayAnimator)
        .func("PlayAnimator_Complete", &M::PlayAnimator_Complete)
        .func("AnimatorIsComplete",
              [](M& m, engine::Animator* ani, lua::Function cb) {
                  // The routine is handed to the script in a shared pointer and is not started on
                  // the host here, unlike the watch in PlayAnimator_Complete.
                  return std::make_shared<engine::Routine>(m.AnimatorIsComplete(ani, std::move(cb)));
              })
        .func("StopAnimator", &M::StopAnimator);
}

}  // namespace

void RegisterAnimatorManagerBinding() { LuaBinder::Add(BindStep::GlobalClasses, RegisterAnimatorManager); }

}  // namespace hall
