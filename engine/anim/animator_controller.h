#pragma once
// AnimatorController: the state machine an animator runs, shared by every animator that uses it.
// Controller files ("*.controller.json"):
//   {"parameters": [{"name": "run", "type": "bool", "default": false}, ...],   // float|int|bool|trigger
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": {"archive": "ab", "asset": "idle"},
//                            "speed": 1, "speedParameter": "mult",
//                            "behaviours": [{"type": "SomeBehaviour", ...fields}],
//                            "transitions": [{"to": "Run", "conditions": [...], "hasExitTime": true,
//                                             "exitTime": 0.9, "duration": 0.1, "offset": 0}]}],
//                "anyState": [{"to": "Die", "conditions": [...], "canTransitionToSelf": false}]}]}
// Conditions: {"parameter": "run", "mode": "if"|"ifNot"|"greater"|"less"|"equals"|"notEqual",
// "threshold": 0}. Durations are in seconds, exit times and offsets in normalized time. A
// transition names a state of its own layer; one to a missing state is an error of the file.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/assets/asset_factory.h"
#include "engine/core/object.h"
#include "engine/core/variant.h"

namespace engine {

class AssetResolver;
class StateMachineBehaviour;

// The hash animators use for state and parameter names (CRC-32 of the UTF-8 text).
int AnimatorStringToHash(std::string_view name);

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the parameters
    float threshold = 0;
};

struct AnimatorStateTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // seconds
    float offset = 0;    // normalized start of the destination
    bool canTransitionToSelf = true;
};

// A behaviour of a state as the file gives it; animators make their own instances from it.
struct StateBehaviourSpec {
    std::string type;
    std::vector<std::pair<std::string, Variant>> fields;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;  // of "Layer.State"
    bool hasClip = false;
    AssetRef clipRef;
    std::shared_ptr<AnimationClip> clip;  // once resolved
    float speed = 1;
    int speedParameter = -1;  // a float parameter multiplying the speed, or -1
    std::vector<StateBehaviourSpec> behaviours;
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;

    int FindState(std::string_view stateName) const;  // by name or "Layer.State"; -1 when missing
    int FindStateByHash(int hash) const;              // short or full-path hash
};

class AnimatorController : public Object {
public:
    static constexpr AssetType kAssetType = AssetType::AnimatorController;

    // Throws AnimationDataError naming `sourceName` and the field (a transition to a missing
    // state, an unknown parameter or behaviour type, malformed JSON...).
    static std::shared_ptr<AnimatorController> Parse(std::string_view text, const std::string& sourceName);
    static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file);

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
    int FindParameter(std::string_view name) const;
    int FindParameter(int hash) const;

    // Clips named by the states, found through `resolver` once; a missing one is logged once and
    // its state plays nothing.
    void ResolveClips(AssetResolver* resolver);
    // Sets a state's clip directly (code-built controllers, tests).
    void SetClip(int layer, int state, std::shared_ptr<AnimationClip> clip);
    // Distinct clips of the states, in state order.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

private:
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorControllerLayer> layers_;
    bool resolved_ = false;
};

}  // namespace engine
