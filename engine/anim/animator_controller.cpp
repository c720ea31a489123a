/*
 * Turns a controller's JSON text into the parameters, layers, states and transitions that an
 * animator runs, and answers lookups by name or hash on the result. Parse reads the parameters
 * first, then each layer, because states and conditions store parameters and destination states as
 * indices rather than names. Anything unknown, duplicated or mismatched goes to the reader's Fail,
 * and the code after those calls relies on Fail not returning. Clips are only recorded as
 * references while parsing; ResolveClips or SetClip fills in the clip objects afterwards.
 */
#include "engine/anim/animator_controller.h"

#include <array>
#include <cstdint>

#include "engine/anim/animation_json.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_format.h"

namespace engine {
namespace {

using anim_json::Json;
using anim_json::Reader;
using ParamType = AnimatorControllerParameterType;

// Builds the lookup table for the reflected CRC-32 that AnimatorStringToHash computes a byte at a
// time.
std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // One step per bit of the byte, low bit first. For i = 128, seven plain shifts bring c
        // down to 1 and the eighth yields 0xEDB88320, so t[128] is the polynomial itself; t[0]
        // stays 0.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

// Refuses a key outside the given list, so that a misspelt optional key is reported instead of
// silently leaving its default in place: a layer with "wieght" would otherwise load with weight 1.
// `where` is the path of the object and `what` completes the message. It checks names only; values
// and required keys are left to the code that reads them.
void CheckKeys(const Reader& r, const Json& obj, const std::string& where, std::initializer_list<std::string_view> keys,
               const char* what) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (auto k : keys) known = known || it.key() == k;
        if (!known) r.Fail(Reader::At(where, it.key()), std::string("unknown key of ") + what);
    }
}

// Holds references only, so the reader, the controller and the parameter list must outlive it.
// Parse passes the controller's own parameters_ as `params`: each parameter pushed there is at
// once visible to c_.FindParameter, which the duplicate check and all later name lookups depend
// on. Parameters must therefore run before Layer.
class ControllerReader {
public:
    ControllerReader(const Reader& r, AnimatorController& c, std::vector<AnimatorControllerParameter>& params)
        : r_(r), c_(c), params_(params) {}

    void Parameters(const Json& doc) {
        const Json& list = r_.Array(doc, "parameters", "");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = Reader::At("parameters", i);
            r_.Object(list[i], where);
            CheckKeys(r_, list[i], where, {"name", "type", "default"}, "a parameter");
            AnimatorControllerParameter p;
            p.name = r_.String(list[i], "name", where, true);
            if (p.name.empty()) r_.Fail(Reader::At(where, "name"), "empty");
            // Looks among the parameters already pushed, so the second of two equal names is the
            // one reported.
            if (c_.FindParameter(p.name) >= 0)
                r_.Fail(Reader::At(where, "name"), "a second parameter '" + p.name + "'");
            p.nameHash = AnimatorStringToHash(p.name);
            const std::string type = r_.String(list[i], "type", where, true);
            const std::string at = Reader::At(where, "default");
            auto d = list[i].find("default");
            if (type == "float") {
                p.type = ParamType::Float;
                if (d != list[i].end()) p.defaultFloat = r_.Number(*d, at);
            } else if (type == "int") {
                p.type = ParamType::Int;
                // Without a "default" key the parameter keeps the initial value its struct gives
                // it; the same holds for the other types.
                if (d != list[i].end()) {
                    r_.Expect(d->is_number_integer(), at, "an integer");
                    p.defaultInt = d->get<int>();
                }
            } else if (type == "bool" || type == "trigger") {
                // A trigger shares the bool's storage, so its default also goes into defaultBool.
                p.type = type == "bool" ? ParamType::Bool : ParamType::Trigger;
                if (d != list[i].end()) {
                    r_.Expect(d->is_boolean(), at, "a bool");
                    p.defaultBool = d->get<bool>();
                }
            } else {
                r_.Fail(Reader::At(where, "type"), "unknown parameter type '" + type + "'");
            }
            params_.push_back(std::move(p));
        }
    }

    // States first (transitions name them), then everything that refers to them.
    AnimatorControllerLayer Layer(const Json& l, const std::string& where) {
        r_.Object(l, where);
        CheckKeys(r_, l, where, {"name", "weight", "defaultState", "states", "anyState"}, "a layer");
        AnimatorControllerLayer layer;
        layer.name = r_.String(l, "name", where, false, "Base Layer");
        layer.defaultWeight = r_.Number(l, "weight", where, false, 1);
        const Json& states = r_.Array(l, "states", where);
        if (states.empty()) r_.Fail(Reader::At(where, "states"), "a layer needs at least one state");
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string at = Reader::At(Reader::At(where, "states"), i);
            r_.Object(states[i], at);
            CheckKeys(r_, states[i], at, {"name", "clip", "speed", "speedParameter", "behaviours", "transitions"},
                      "a state");
            AnimatorState s;
            s.name = r_.String(states[i], "name", at, true);
            if (s.name.empty()) r_.Fail(Reader::At(at, "name"), "empty");
            // FindState also accepts a path, so in layer "Base Layer" a state called "Base
            // Layer.Idle" is refused too when "Idle" comes before it.
            if (layer.FindState(s.name) >= 0) r_.Fail(Reader::At(at, "name"), "a second state '" + s.name + "'");
            s.nameHash = AnimatorStringToHash(s.name);
            // The path hash includes the layer's name, as in "Base Layer.Idle", so equally named
            // states in two differently named layers can be told apart, while their nameHash is
            // the same.
            s.fullPathHash = AnimatorStringToHash(layer.name + "." + s.name);
            layer.states.push_back(std::move(s));
        }
        // The second pass fills the states in place. The vector must not grow here: State holds a
        // reference to one element while Transition searches the whole layer, and indices must
        // keep matching the JSON array. With all names present, a transition may point to a later
        // state or to its own.
        for (std::size_t i = 0; i < states.size(); ++i)
            State(layer, layer.states[i], states[i], Reader::At(Reader::At(where, "states"), i));
        // Falls back to the first state in the file; the check above on an empty list is what
        // makes front() valid.
        const std::string def = r_.String(l, "defaultState", where, false, layer.states.front().name);
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) r_.Fail(Reader::At(where, "defaultState"), "no state '" + def + "' in the layer");
        const Json& any = r_.Array(l, "anyState", where);
        for (std::size_t i = 0; i < any.size(); ++i)
            layer.anyStateTransitions.push_back(
                Transition(layer, any[i], Reader::At(Reader::At(where, "anyState"), i)));
        return layer;
    }

private:
    void State(const AnimatorControllerLayer& layer, AnimatorState& s, const Json& j, const std::string& where) {
        // A missing clip and an explicit null mean the same: hasClip stays false and ResolveClips
        // passes the state over without an error.
        if (auto clip = j.find("clip"); clip != j.end() && !clip->is_null()) {
            s.clipRef = r_.Asset(*clip, Reader::At(where, "clip"));
            s.hasClip = true;
        }
        s.speed = r_.Number(j, "speed", where, false, 1);
        if (auto sp = j.find("speedParameter"); sp != j.end()) {
            const std::string name = r_.String(j, "speedParameter", where, true);
            s.speedParameter = c_.FindParameter(name);
            // The test for a negative index has to come first, since the cast would turn -1 into a
            // huge index. Only a float parameter can drive the speed.
            if (s.speedParameter < 0 || params_[static_cast<std::size_t>(s.speedParameter)].type != ParamType::Float)
                r_.Fail(Reader::At(where, "speedParameter"), "no float parameter '" + name + "'");
        }
        const Json& behaviours = r_.Array(j, "behaviours", where);
        for (std::size_t i = 0; i < behaviours.size(); ++i)
            s.behaviours.push_back(Behaviour(behaviours[i], Reader::At(Reader::At(where, "behaviours"), i)));
        const Json& transitions = r_.Array(j, "transitions", where);
        for (std::size_t i = 0; i < transitions.size(); ++i)
            s.transitions.push_back(Transition(layer, transitions[i], Reader::At(Reader::At(where, "transitions"), i)));
    }

    StateBehaviourSpec Behaviour(const Json& b, const std::string& where) {
        r_.Object(b, where);
        StateBehaviourSpec setup;
        setup.type = r_.String(b, "type", where, true);
        const TypeInfo* info = TypeRegistry::Instance().Find(setup.type);
        // The type must be registered, derive from StateMachineBehaviour and have a factory, so an
        // unusable behaviour is reported at load with its place in the file.
        if (!info || !info->IsSubclassOf("StateMachineBehaviour") || !info->factory)
            r_.Fail(Reader::At(where, "type"), "'" + setup.type + "' is not a state behaviour type");
        // Every key other than "type" names a field of the behaviour. The values are kept as name
        // and scalar pairs; no instance is created or written here.
        for (auto it = b.begin(); it != b.end(); ++it) {
            if (it.key() == "type") continue;
            if (!info->FindField(it.key())) r_.Fail(Reader::At(where, it.key()), "unknown field of " + setup.type);
            setup.fields.emplace_back(it.key(), r_.Scalar(it.value(), Reader::At(where, it.key())));
        }
        return setup;
    }

    AnimatorStateTransition Transition(const AnimatorControllerLayer& layer, const Json& t, const std::string& where) {
        r_.Object(t, where);
        CheckKeys(r_, t, where,
                  {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"},
                  "a transition");
        AnimatorStateTransition out;
        const std::string to = r_.String(t, "to", where, true);
        // Searched in the transition's own layer only, so a transition can't lead into another
        // layer.
        out.destination = layer.FindState(to);
        if (out.destination < 0)
            r_.Fail(Reader::At(where, "to"), "no state '" + to + "' in layer '" + layer.name + "'");
        out.hasExitTime = r_.Bool(t, "hasExitTime", where, false);
        out.exitTime = r_.Number(t, "exitTime", where, false, 1);
        out.duration = r_.Number(t, "duration", where, false, 0);
        out.offset = r_.Number(t, "offset", where, false, 0);
        out.canTransitionToSelf = r_.Bool(t, "canTransitionToSelf", where, true);
        if (out.duration < 0) r_.Fail(Reader::At(where, "duration"), "a negative duration");
        const Json& conditions = r_.Array(t, "conditions", where);
        for (std::size_t i = 0; i < conditions.size(); ++i)
            out.conditions.push_back(Condition(conditions[i], Reader::At(Reader::At(where, "conditions"), i)));
        // Without either the transition could never be taken, or would be taken every update.
        if (!out.hasExitTime && out.conditions.empty())
            r_.Fail(where, "a transition without an exit time needs a condition");
        return out;
    }

    // Ties a test to a parameter by index and checks that the mode suits the parameter's type, so
    // that a mismatch shows up at load.
    AnimatorCondition Condition(const Json& c, const std::string& where) {
        r_.Object(c, where);
        CheckKeys(r_, c, where, {"parameter", "mode", "threshold"}, "a condition");
        AnimatorCondition out;
        const std::string name = r_.String(c, "parameter", where, true);
        out.parameter = c_.FindParameter(name);
        if (out.parameter < 0) r_.Fail(Reader::At(where, "parameter"), "no parameter '" + name + "'");
        const ParamType type = params_[static_cast<std::size_t>(out.parameter)].type;
        // The default mode suits only bools and triggers. A condition on a float or int that
        // leaves out "mode" gets "if" and fails the check on fit below.
        const std::string mode = r_.String(c, "mode", where, false, "if");
        const bool flag = type == ParamType::Bool || type == ParamType::Trigger;
        struct Mode {
            const char* name;
            AnimatorConditionMode mode;
            bool forFlags, forFloat, forInt;
        };
        // The three flags say which parameter types a mode accepts: "greater" and "less" take both
        // number types, while "equals" and "notEqual" take ints but not floats.
        static const Mode kModes[] = {{"if", AnimatorConditionMode::If, true, false, false},
                                      {"ifNot", AnimatorConditionMode::IfNot, true, false, false},
                                      {"greater", AnimatorConditionMode::Greater, false, true, true},
                                      {"less", AnimatorConditionMode::Less, false, true, true},
                                      {"equals", AnimatorConditionMode::Equals, false, false, true},
                                      {"notEqual", AnimatorConditionMode::NotEqual, false, false, true}};
        const Mode* found = nullptr;
        for (const auto& m : kModes)
            if (mode == m.name) found = &m;
        if (!found) r_.Fail(Reader::At(where, "mode"), "unknown condition mode '" + mode + "'");
        const bool fits = flag ? found->forFlags : type == ParamType::Float ? found->forFloat : found->forInt;
        if (!fits) r_.Fail(Reader::At(where, "mode"), "'" + mode + "' does not apply to parameter '" + name + "'");
        out.mode = found->mode;
        out.threshold = r_.Number(c, "threshold", where, false, 0);
        return out;
    }

    const Reader& r_;
    AnimatorController& c_;
    std::vector<AnimatorControllerParameter>& params_;
};

}  // namespace

// The result is the CRC-32 bit pattern as a signed int, so many names hash to negative values. An
// empty name gives 0, because the initial value and the final inversion cancel out. Case matters.
int AnimatorStringToHash(std::string_view name) {
    // Built on the first call and shared by all later ones.
    static const auto table = CrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : name) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// Accepts "Idle" or "Base Layer.Idle" and returns the index of the first state matching either
// way, or -1.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
        // Compares the path piece by piece without building a string. The length test goes first:
        // 15 = 10 + 1 + 4 for "Base Layer.Idle". It keeps the index of the dot in range and leaves
        // no room for extra characters between the parts.
        if (stateName.size() == name.size() + 1 + states[i].name.size() && stateName.starts_with(name) &&
            stateName[name.size()] == '.' && stateName.ends_with(states[i].name))
            return static_cast<int>(i);
    }
    return -1;
}

// Takes the hash of the short name or of the path. If hashes collide, the earlier state wins.
int AnimatorControllerLayer::FindStateByHash(int hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// `sourceName` both names the asset and is handed to the reader. The controller stays local until
// everything has been read, so a failed parse hands out no half-filled object.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& sourceName) {
    Reader r(sourceName);
    const Json doc = r.Parse(text);
    r.Object(doc, "");
    CheckKeys(r, doc, "", {"parameters", "layers"}, "a controller");
    auto c = std::make_shared<AnimatorController>();
    c->set_name(AssetObjectName(sourceName));
    ControllerReader reader(r, *c, c->parameters_);
    reader.Parameters(doc);
    const Json& layers = r.Array(doc, "layers", "");
    if (layers.empty()) r.Fail("layers", "a controller needs at least one layer");
    for (std::size_t i = 0; i < layers.size(); ++i)
        c->layers_.push_back(reader.Layer(layers[i], Reader::At("layers", i)));
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file) {
    return Parse(anim_json::ReadWholeFile(file.string()), file.string());
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

void AnimatorController::ResolveClips(AssetResolver* resolver) {
    // A null resolver returns before the flag is set, so a later call with a real one still does
    // the work.
    if (resolved_ || !resolver) return;
    // The pass runs once per controller. A clip that fails to resolve is logged and not looked up
    // again by later calls.
    resolved_ = true;
    for (auto& layer : layers_)
        for (auto& s : layer.states) {
            // A clip already put in place by SetClip is kept.
            if (!s.hasClip || s.clip) continue;
            Ref<Object> found = resolver->Resolve(s.clipRef);
            // The cast gives null both when nothing was found and when the asset is of another
            // type; either way the error is logged and the remaining states are still resolved.
            s.clip = std::dynamic_pointer_cast<AnimationClip>(found.lock());
            if (!s.clip)
                Debug::LogError(name() + ": state '" + s.name + "': no clip " + s.clipRef.archive + "/" +
                                s.clipRef.asset);
        }
}

void AnimatorController::SetClip(int layer, int state, std::shared_ptr<AnimationClip> clip) {
    // at() throws std::out_of_range for a bad index, including a negative one, which the cast
    // makes huge.
    auto& s = layers_.at(static_cast<std::size_t>(layer)).states.at(static_cast<std::size_t>(state));
    s.clip = std::move(clip);
    // Reads s.clip because the argument has been moved from. A null clip clears the state's clip,
    // and ResolveClips then won't bring back the one named in the file.
    s.hasClip = s.clip != nullptr;
}

// Lists each clip once, in order of first use over the layers and states. States without a clip,
// or whose clip isn't resolved yet, add nothing, so the list can grow after ResolveClips.
std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (const auto& layer : layers_)
        for (const auto& s : layer.states)
            if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

}  // namespace engine
