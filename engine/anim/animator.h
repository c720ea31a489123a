#pragma once
// Animator: runs a controller's state machine on its object. Every frame's animation phase
// advances each enabled animator by the frame's scaled time times `speed`: states advance and
// change through their transitions, state behaviours hear enter, update and exit, clip events
// call their named message on the object's components (as SendMessage does), and the clips'
// curves and sprite keys are applied to the object and its children, layer over layer by weight.
//
// Play and CrossFade change the state at once (the state info reads the new state straight
// away); the pose follows at the next update. Disabling keeps the state and the parameters.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/component.h"

namespace engine {

struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    // Grows past 1: the integer part counts completed cycles, looping or not.
    float normalizedTime = 0;
    float length = 0;  // of the state's clip, seconds
    float speed = 1;
    bool loop = false;

    int nameHash() const { return fullPathHash; }
    // The state's name or its "Layer.State" path.
    bool IsName(std::string_view name) const;
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Starts every layer in its default state with the parameters at their defaults.
    void set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller);

    float speed() const { return speed_; }
    void set_speed(float s) { speed_ = s; }

    int layerCount() const { return static_cast<int>(layers_.size()); }
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool HasState(int layer, int stateHash) const;

    // `layer` -1: the first layer that has the state. A negative normalized time (the default)
    // keeps a state that already plays as it is and starts another one at 0. Logs a warning when
    // no layer has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // Blends into the state over `normalizedDuration` of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);

    // Setting or reading a parameter that is missing or of another type logs a warning.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // A default state info for a layer that does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    const std::vector<std::shared_ptr<AnimationClip>> animationClips() const;
    // This animator's behaviour instances of type T, in state order.
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (const auto& layer : layers_)
            for (const auto& s : layer.behaviours)
                for (const auto& b : s)
                    if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }

    // Advances by `deltaTime` seconds (before `speed`). The frame loop calls it; tests may too.
    void Update(float deltaTime);
    // Finds the animated objects again (after the hierarchy under the animator changed).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static constexpr float kKeepTime = -1e30f;

    // Every enabled animator, in the order they were enabled; the frame hook walks it.
    static void UpdateAll(float deltaTime);

private:
    struct Playing {
        int state = -1;
        double time = 0;       // seconds into the state, speed applied
        bool entered = false;  // behaviours told
        bool fresh = true;     // events at the start time not yet due
    };
    struct LayerRun {
        float weight = 1;
        Playing current;
        Playing next;  // the destination while a transition runs
        float transitionTime = 0, transitionDuration = 0;
        bool inTransition = false;
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours;  // per state
    };
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Slot;  // an animated property
    struct ClipBindings;

    const AnimatorState* StateOf(int layer, const Playing& p) const;
    float StateLength(const AnimatorState& s) const;
    float StateSpeed(const AnimatorState& s) const;
    AnimatorStateInfo InfoOf(int layer, const Playing& p) const;
    float NormalizedTime(int layer, const Playing& p) const;
    int ParamIndex(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    void StartState(int layer, int state, float normalizedTime, float duration);
    void Enter(int layer, Playing& p);
    void Exit(int layer, Playing& p);
    void Advance(int layer, Playing& p, double dt);
    bool Conditions(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    void CheckTransitions(int layer, double prevNormalized);
    void FireEvents(const AnimatorState& s, double from, double to, bool fresh);
    void ApplyPose();
    ClipBindings& BindingsOf(const AnimationClip& clip);
    int SlotFor(const CurveBinding& b, bool sprite);

    std::shared_ptr<AnimatorController> controller_;
    float speed_ = 1;
    std::vector<LayerRun> layers_;
    std::vector<Param> params_;
    std::vector<Slot> slots_;
    std::vector<ClipBindings> bindings_;
    std::uint32_t frame_ = 0;
    std::uint64_t generation_ = 0;  // bumped by every state change a callback could make
    bool listed_ = false;
};

// Registers Animator, the state behaviour base and the clip and controller asset types.
// Idempotent.
void RegisterAnimationTypes();

}  // namespace engine
