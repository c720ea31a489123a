#pragma once
// TALMOREX_AnimatorManager: scripts play one-shot effects and animator-driven animations kept as
// object templates in archives, and hear when each starts and ends. An effect is instantiated
// for every play, watched on Main.Inst until its particle systems stop (or for a fixed time),
// reported and destroyed; an animator is instantiated once per template, kept and replayed.
// Keys join the archive and template names ("ab" + "fx" = "abfx"); the first entry of a key
// stays. Instances live in shared pointers (inst, or New from scripts): the watches hold them.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "binding/handles.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class ParticleSystem;
}

namespace hall {

class TALMOREX_AnimatorManager : public std::enable_shared_from_this<TALMOREX_AnimatorManager> {
public:
    static std::shared_ptr<TALMOREX_AnimatorManager> inst();

    std::map<std::string, engine::Ref<engine::Animator>> animators;
    std::map<std::string, engine::Ref<engine::GameObject>> playingEffects;

    // The template's instance at the top of the scene, named after it; null when it is missing.
    engine::GameObject* LoadEffect(const std::string& abName, const std::string& effectName);
    engine::Transform* PlayEffect(const std::string& abName, const std::string& effectName, lua::Function startCallback,
                                  lua::Function completeCallback);
    engine::Transform* DDZPlayEffect(const std::string& abName, const std::string& effectName, float waitSeconds,
                                     lua::Function startCallback, lua::Function completeCallback);
    engine::Transform* PlayEffectKeepAlive(const std::string& abName, const std::string& effectName,
                                           lua::Function startCallback, lua::Function completeCallback, bool keepAlive);
    bool IsEffectActive(const std::string& path) const;

    engine::Animator* LoadAnimator(const std::string& abName, const std::string& animatorName);
    // The end comes through the object's AnimatorComplete (an "OnComplete" event in the clip).
    engine::Transform* PlayAnimator(const std::string& abName, const std::string& animatorName,
                                    lua::Function startCallback, lua::Function completeCallback);
    // The end is found by watching the first layer's normalized time reach 1.
    engine::Transform* PlayAnimator_Complete(const std::string& abName, const std::string& animatorName,
                                             lua::Function startCallback, lua::Function completeCallback);
    // The progress watch, not started.
    engine::Routine AnimatorIsComplete(engine::Animator* ani, lua::Function completeCallback);
    void StopAnimator(const std::string& path);

    void AddAnimator(const std::string& key, engine::Animator* ani);
    engine::Animator* GetAnimator(const std::string& key) const;
    void AddEffect(const std::string& key, engine::GameObject* root);
    engine::GameObject* GetEffect(const std::string& key) const;
    void DoActive(engine::GameObject* /*effect*/) {}

private:
    struct Prepared {
        engine::GameObject* instance = nullptr;
        std::string key;
        std::vector<engine::Ref<engine::ParticleSystem>> systems;
    };
    Prepared Prepare(const std::string& abName, const std::string& effectName, bool deactivate, bool collect);
    // The particle watch when every system is one-shot, else the 3 s timed watch.
    void Watch(const Prepared& p, lua::Function completeCallback);
    engine::GameObject* ShowAnimator(engine::Animator* ani);
    void FinishPlay(engine::Animator* ani, lua::Function startCallback);
    engine::Routine ParticleWatch(engine::Ref<engine::GameObject> instance,
                                  std::vector<engine::Ref<engine::ParticleSystem>> systems, std::string key,
                                  lua::Function completeCallback);
    engine::Routine TimedWatch(engine::Ref<engine::GameObject> instance, float seconds, std::string key,
                               lua::Function completeCallback);
    engine::Routine ProgressWatch(engine::Ref<engine::Animator> ani, lua::Function completeCallback);
    void Finish(engine::GameObject* instance, const std::string& key, const lua::Function& completeCallback);
};

// Adds the class to the binding's global-class step.
void RegisterAnimatorManagerBinding();

}  // namespace hall
