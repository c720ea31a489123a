/*
 * Runs a controller's state machines for enabled animators and writes the result to scene
 * properties. UpdateAll calls Update, which takes each layer through Advance (clock, clip events,
 * behaviours) and CheckTransitions; ApplyPose then blends the clips and writes each property once.
 * Slots and clip bindings are caches built on first use and dropped by Rebind or a new controller.
 * Callbacks may change the state or controller midway, so StartState and
 * set_runtimeAnimatorController raise generation_, and Advance, FireEvents and Update compare it
 * after callbacks before going on.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_hook.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_format.h"

namespace engine {

// One animated property of one object: the channels the clips drive this update, blended layer
// over layer, then written once.
struct Animator::Slot {
    CurveBinding key;  // channel unused
    Ref<Object> target;
    // Looked up once in SlotFor; target stays null when the path, type or property was not found.
    const FieldInfo* field = nullptr;
    bool sprite = false;
    std::uint32_t frame = 0;      // update that read `original`
    std::uint32_t layerPass = 0;  // layer pass that last accumulated into it
    // Read when the first layer drives the slot in an update. value starts from it, so channels no
    // clip drives are written back as they were.
    Variant original;
    float value[4] = {0, 0, 0, 0};
    float acc[4] = {0, 0, 0, 0};
    float accWeight[4] = {0, 0, 0, 0};
    bool touched[4] = {false, false, false, false};
    Ref<Object> pendingSprite;
    bool spritePending = false;
    Ref<Object> shownSprite;
    bool spriteShown = false;
};

struct Animator::ClipBindings {
    const AnimationClip* clip = nullptr;
    std::vector<int> curves;   // slot per float curve, -1 when nothing is bound
    std::vector<int> sprites;  // slot per sprite curve
};

namespace {

// Holds raw pointers, so an animator must leave before it dies; OnDisable and the destructor see
// to that. The list is never freed and therefore still exists for animators destroyed during
// program exit.
std::vector<Animator*>& Enabled() {
    static auto* list = new std::vector<Animator*>();
    return *list;
}

PlayerHook& FrameHook() {
    static auto* hook = new PlayerHook(FramePhase::Animation, 0, [] { Animator::UpdateAll(Time::deltaTime()); });
    return *hook;
}

// Rotation is animated as Euler angles in degrees.
const FieldInfo& EulerField() {
    static const FieldInfo field{
        "localEulerAngles",
        [](const Object& o) { return Variant(static_cast<const Transform&>(o).localEulerAngles()); },
        [](Object& o, const Variant& v) { static_cast<Transform&>(o).set_localEulerAngles(v.To<Vector3>()); }};
    return field;
}

// The channels of a value; false for values that have none.
bool ReadChannels(const Variant& v, float out[4]) {
    if (v.type() == Variant::Type::Int || v.type() == Variant::Type::Number) {
        out[0] = static_cast<float>(v.AsNumber());
        return true;
    }
    if (auto* p = v.get_if<Vector2>()) {
        out[0] = p->x, out[1] = p->y;
        return true;
    }
    if (auto* p = v.get_if<Vector3>()) {
        out[0] = p->x, out[1] = p->y, out[2] = p->z;
        return true;
    }
    if (auto* p = v.get_if<Vector4>()) {
        out[0] = p->x, out[1] = p->y, out[2] = p->z, out[3] = p->w;
        return true;
    }
    if (auto* p = v.get_if<Color>()) {
        out[0] = p->r, out[1] = p->g, out[2] = p->b, out[3] = p->a;
        return true;
    }
    return false;
}

// The original decides which type is built: a Vector2 takes in[0] and in[1] and ignores the rest,
// and anything that is not a vector or colour becomes the scalar in[0].
Variant WriteChannels(const Variant& original, const float in[4]) {
    if (original.get_if<Vector2>()) return Variant(Vector2{in[0], in[1]});
    if (original.get_if<Vector3>()) return Variant(Vector3{in[0], in[1], in[2]});
    if (original.get_if<Vector4>()) return Variant(Vector4{in[0], in[1], in[2], in[3]});
    if (original.get_if<Color>()) return Variant(Color(in[0], in[1], in[2], in[3]));
    return Variant(in[0]);
}

// Where a clip stands `time` seconds into its state.
float ClipTime(const AnimationClip& clip, double time) {
    const double len = clip.length();
    if (len <= 0) return 0;
    if (clip.isLooping()) {
        // For a 2 s loop, 5 gives 1, -0.5 gives 1.5, and 4 gives 2 by the end-of-cycle rule below.
        double t = std::fmod(time, len);
        if (t < 0) t += len;
        // The end of a whole cycle shows the clip's last frame, not its first.
        if (t == 0 && time > 0) t = len;
        return static_cast<float>(t);
    }
    return static_cast<float>(std::clamp(time, 0.0, len));
}

template <class F>
void Guarded(const char* what, F&& f) {
    // Whatever f throws is logged and swallowed, so one failing handler or setter does not stop
    // the behaviours, properties or animators after it.
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::string(what) + ": unknown error");
    }
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = AnimatorStringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

Animator::Animator() = default;

Animator::~Animator() {
    // An animator destroyed while still listed would otherwise leave a dangling pointer behind.
    if (listed_) std::erase(Enabled(), this);
}

void Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Tells an Update still running further up the stack that its layer references are gone.
    ++generation_;
    layers_.clear();
    params_.clear();
    slots_.clear();
    bindings_.clear();
    if (!controller_) return;
    controller_->ResolveClips(DefaultAssetResolver());
    // params_ runs parallel to the controller's parameter list; FindParameter results, condition
    // indices and speedParameter index it.
    for (const auto& p : controller_->parameters()) params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    const auto& layers = controller_->layers();
    for (std::size_t l = 0; l < layers.size(); ++l) {
        LayerRun run;
        run.weight = l == 0 ? 1.0f : layers[l].defaultWeight;
        run.current.state = layers[l].defaultState;
        for (const auto& s : layers[l].states) {
            std::vector<std::shared_ptr<StateMachineBehaviour>> made;
            for (const auto& setup : s.behaviours) {
                // A type that cannot be created, or is not a StateMachineBehaviour, is left out;
                // the state keeps its other behaviours.
                auto b = std::dynamic_pointer_cast<StateMachineBehaviour>(TypeRegistry::Instance().Create(setup.type));
                if (!b) continue;
                const TypeInfo* info = TypeRegistry::Instance().Find(setup.type);
                for (const auto& [field, value] : setup.fields)
                    if (const FieldInfo* f = info->FindField(field))
                        Guarded("state behaviour field", [&] { f->set(*b, value); });
                made.push_back(std::move(b));
            }
            // Pushed even when empty: behaviours is indexed by state number, so a gap would shift
            // the lists of later states.
            run.behaviours.push_back(std::move(made));
        }
        layers_.push_back(std::move(run));
    }
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

// The weight is stored as given and clamped to 0..1 only in ApplyPose, so GetLayerWeight returns
// the raw number.
void Animator::SetLayerWeight(int layer, float weight) {
    // The first layer always counts fully.
    if (layer > 0 && layer < layerCount()) layers_[static_cast<std::size_t>(layer)].weight = weight;
}

bool Animator::HasState(int layer, int stateHash) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return false;
    return controller_->layers()[static_cast<std::size_t>(layer)].FindStateByHash(stateHash) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

// A negative layer searches from layer 0 upwards and starts the first match only. A negative
// normalizedTime leaves a state that already plays running; StartState handles that.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!controller_) {
        Debug::LogWarning(name() + ": Animator has no controller to play");
        return;
    }
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        const int state = controller_->layers()[static_cast<std::size_t>(l)].FindStateByHash(stateHash);
        if (state < 0) continue;
        StartState(l, state, normalizedTime, 0);
        return;
    }
    Debug::LogWarning(name() + ": Animator.Play: state could not be found");
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    if (!controller_) {
        Debug::LogWarning(name() + ": Animator has no controller to play");
        return;
    }
    const int hash = StringToHash(stateName);
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        const int state = controller_->layers()[static_cast<std::size_t>(l)].FindStateByHash(hash);
        if (state < 0) continue;
        const AnimatorState* from = StateOf(l, layers_[static_cast<std::size_t>(l)].current);
        // normalizedDuration is a share of the current state's length: 0.25 of a 2 s state blends
        // for 0.5 s. Without a current state the duration is 0 and the switch is immediate.
        const float duration = normalizedDuration * (from ? StateLength(*from) : 0);
        StartState(l, state, normalizedTimeOffset, duration);
        return;
    }
    Debug::LogWarning(name() + ": Animator.CrossFade: state could not be found");
}

// Play, CrossFade and taken transitions all end here. normalizedTime counts lengths of the target
// state, while duration is in seconds: above zero it opens a blend, otherwise the state is
// replaced at once.
void Animator::StartState(int layer, int state, float normalizedTime, float duration) {
    LayerRun& L = layers_[static_cast<std::size_t>(layer)];
    const bool keep = normalizedTime < 0;
    // A negative time lets a state that already plays alone carry on undisturbed; in other cases
    // the state starts from 0.
    if (keep && duration <= 0 && !L.inTransition && L.current.state == state) return;
    const AnimatorState& s =
        controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    Playing p;
    p.state = state;
    p.time = static_cast<double>(keep ? 0.0f : normalizedTime) * StateLength(s);
    ++generation_;
    if (duration > 0) {
        // A running blend ends where it was heading.
        if (L.inTransition) {
            Exit(layer, L.current);
            L.current = L.next;
        }
        L.next = p;
        Enter(layer, L.next);
        L.inTransition = true;
        L.transitionTime = 0;
        L.transitionDuration = duration;
        return;
    }
    if (L.inTransition) Exit(layer, L.next);
    Exit(layer, L.current);
    L.inTransition = false;
    L.next = {};
    // p is not entered yet: its OnStateEnter comes with the next Advance, or at once when
    // CheckTransitions made the switch.
    L.current = p;
}

// A parameter of another type is treated like an unknown name: a warning and -1, on which setters
// do nothing and getters give zero or false. The type test also keeps GetBool from reading a
// trigger, though both are stored in b.
int Animator::ParamIndex(std::string_view name, AnimatorControllerParameterType type, const char* op) const {
    const int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0 || controller_->parameters()[static_cast<std::size_t>(i)].type != type) {
        Debug::LogWarning(this->name() + ": Animator." + op + ": parameter '" + std::string(name) +
                          "' does not exist.");
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParamIndex(name, AnimatorControllerParameterType::Float, "SetFloat"); i >= 0)
        params_[static_cast<std::size_t>(i)].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ParamIndex(name, AnimatorControllerParameterType::Int, "SetInteger"); i >= 0)
        params_[static_cast<std::size_t>(i)].i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParamIndex(name, AnimatorControllerParameterType::Bool, "SetBool"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = ParamIndex(name, AnimatorControllerParameterType::Trigger, "SetTrigger"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParamIndex(name, AnimatorControllerParameterType::Trigger, "ResetTrigger"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = ParamIndex(name, AnimatorControllerParameterType::Float, "GetFloat");
    return i < 0 ? 0.0f : params_[static_cast<std::size_t>(i)].f;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = ParamIndex(name, AnimatorControllerParameterType::Int, "GetInteger");
    return i < 0 ? 0 : params_[static_cast<std::size_t>(i)].i;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = ParamIndex(name, AnimatorControllerParameterType::Bool, "GetBool");
    return i < 0 ? false : params_[static_cast<std::size_t>(i)].b;
}

const AnimatorState* Animator::StateOf(int layer, const Playing& p) const {
    if (!controller_ || p.state < 0) return nullptr;
    return &controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(p.state)];
}

// A state without a clip, or with an empty one, runs on a one-second clock.
float Animator::StateLength(const AnimatorState& s) const {
    return s.clip && s.clip->length() > 0 ? s.clip->length() : 1.0f;
}

// The parameter multiplies the state's own speed: 2 with a parameter of 0.5 runs at 1, and a
// parameter of 0 stops the state's clock.
float Animator::StateSpeed(const AnimatorState& s) const {
    float sp = s.speed;
    if (s.speedParameter >= 0) sp *= params_[static_cast<std::size_t>(s.speedParameter)].f;
    return sp;
}

float Animator::NormalizedTime(int layer, const Playing& p) const {
    const AnimatorState* s = StateOf(layer, p);
    // Whole cycles are counted, not wrapped: 3 s into a 2 s clip is 1.5.
    return s ? static_cast<float>(p.time / StateLength(*s)) : 0.0f;
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateOf(layer, p);
    if (!s) return info;
    info.fullPathHash = s->fullPathHash;
    info.shortNameHash = s->nameHash;
    info.length = StateLength(*s);
    info.normalizedTime = NormalizedTime(layer, p);
    info.speed = StateSpeed(*s);
    info.loop = s->clip && s->clip->isLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !layers_[static_cast<std::size_t>(layer)].inTransition) return {};
    return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].inTransition;
}

const std::vector<std::shared_ptr<AnimationClip>> Animator::animationClips() const {
    return controller_ ? controller_->animationClips() : std::vector<std::shared_ptr<AnimationClip>>{};
}

void Animator::Enter(int layer, Playing& p) {
    if (p.entered || p.state < 0) return;
    // Marked before the callbacks run, so a handler that leads back here for the same state does
    // not enter it twice.
    p.entered = true;
    const AnimatorStateInfo info = InfoOf(layer, p);
    // A behaviour may replace the behaviours' list holder (a new controller): walk a copy.
    auto list = layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(p.state)];
    for (auto& b : list) Guarded("OnStateEnter", [&] { b->OnStateEnter(*this, info, layer); });
}

void Animator::Exit(int layer, Playing& p) {
    // Only an entered state is left, which keeps enter and exit calls in pairs; a state replaced
    // before it was entered gets neither.
    if (!p.entered || p.state < 0) return;
    p.entered = false;
    const AnimatorStateInfo info = InfoOf(layer, p);
    auto list = layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(p.state)];
    for (auto& b : list) Guarded("OnStateExit", [&] { b->OnStateExit(*this, info, layer); });
}

// One step of one state: enter it if new, move the clock, fire events, then call OnStateUpdate.
// During a blend Update calls this for both sides, so the clips of both fire their events.
void Animator::Advance(int layer, Playing& p, double dt) {
    const AnimatorState* s = StateOf(layer, p);
    if (!s) return;
    const std::uint64_t gen = generation_;
    const bool fresh = p.fresh;
    // Only the first step includes its start time; later ones exclude it, so an event on the
    // border between two steps fires once.
    p.fresh = false;
    Enter(layer, p);
    // After a change of generation p and s may refer to something gone, so the rest of the step is
    // dropped.
    if (gen != generation_ || layers_.empty()) return;
    const double from = p.time;
    p.time += dt * StateSpeed(*s);
    FireEvents(*s, from, p.time, fresh);
    if (gen != generation_ || layers_.empty()) return;
    const AnimatorStateInfo info = InfoOf(layer, p);
    auto list = layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(p.state)];
    for (auto& b : list) Guarded("OnStateUpdate", [&] { b->OnStateUpdate(*this, info, layer); });
}

void Animator::FireEvents(const AnimatorState& s, double from, double to, bool fresh) {
    if (!s.clip || s.clip->events().empty() || !gameObject()) return;
    const AnimationClip& clip = *s.clip;
    const double len = clip.length();
    std::vector<const AnimationEvent*> due;
    // The start is excluded and the end included: steps 0 to 0.5 and 0.5 to 1 fire an event at 0.5
    // once, in the first. A fresh state also takes events exactly at its start.
    auto inRange = [&](double t) { return (t > from && t <= to) || (fresh && t == from); };
    if (to < from) {
        // Playing backwards: events between the new time and the old one, the old excluded.
        for (const auto& e : clip.events())
            if (e.time >= ClipTime(clip, to) && e.time < ClipTime(clip, from)) due.push_back(&e);
    } else if (clip.isLooping() && len > 0) {
        // Every cycle the interval touches, at most a bounded number per update.
        const double first = std::floor(from / len), last = std::min(std::floor(to / len), first + 64);
        // With length 1, a step from 0.9 to 1.2 covers cycles 0 and 1: an event at 0.95 fires in
        // the first, and one at 0.1 is tested as 1.1 and fires in the second.
        for (double k = first; k <= last; ++k)
            for (const auto& e : clip.events())
                if (inRange(k * len + e.time)) due.push_back(&e);
    } else {
        // Once the clock has run past the end, both bounds equal the length, so the last event
        // does not fire again.
        const double a = std::clamp(from, 0.0, len), b = std::clamp(to, 0.0, len);
        for (const auto& e : clip.events())
            if ((e.time > a && e.time <= b) || ((fresh || from < 0) && e.time == a)) due.push_back(&e);
    }
    const std::uint64_t gen = generation_;
    auto self = std::static_pointer_cast<Animator>(shared_from_this());
    for (const AnimationEvent* e : due) {
        GameObject* go = gameObject();
        if (!go || !alive()) return;
        bool received = true;
        Guarded("animation event", [&] { received = go->SendMessage(e->functionName, e->argument); });
        if (!received)
            Debug::LogWarning("'" + go->name() + "' AnimationEvent '" + e->functionName + "' on animation '" +
                              clip.name() + "' has no receiver!");
        // A handler that changed the state ends this update's events of the old one.
        if (gen != generation_) return;
    }
}

// Conditions are joined by "and"; an empty list passes, which leaves the exit time alone to
// decide.
bool Animator::Conditions(const AnimatorStateTransition& t) const {
    for (const auto& c : t.conditions) {
        const Param& p = params_[static_cast<std::size_t>(c.parameter)];
        const auto type = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type;
        const float v = type == AnimatorControllerParameterType::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p.b; break;
            case AnimatorConditionMode::IfNot: ok = !p.b; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = p.i != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only the triggers the taken transition names; others stay set for a later one.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const auto& c : t.conditions)
        if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type ==
            AnimatorControllerParameterType::Trigger)
            params_[static_cast<std::size_t>(c.parameter)].b = false;
}

// Update calls this after Advance and outside blends. prevNormalized is the time before that step,
// which gives the interval an exit time is tested against.
void Animator::CheckTransitions(int layer, double prevNormalized) {
    LayerRun& L = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState* s = StateOf(layer, L.current);
    if (!s) return;
    const double now = NormalizedTime(layer, L.current);
    const bool looping = s->clip && s->clip->isLooping();
    auto exitReached = [&](const AnimatorStateTransition& t) {
        if (!t.hasExitTime) return true;
        if (looping && t.exitTime < 1) {
            // In a looping clip an exit time below 1 comes round every cycle, and k is the latest
            // cycle in which it was passed. With exitTime 0.75, a step from 1.7 to 1.8 gives k = 1
            // and 1.75, inside the step; a step from 1.8 to 1.9 gives 1.75 again, now behind it.
            const double k = std::floor(now - t.exitTime);
            return k >= 0 && k + t.exitTime > prevNormalized && k + t.exitTime <= now;
        }
        return now >= t.exitTime;
    };
    // Any-state transitions are tried before the state's own and so win over them; within each
    // list the first that passes is taken.
    const AnimatorStateTransition* taken = nullptr;
    for (const auto& t : controller_->layers()[static_cast<std::size_t>(layer)].anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destination == L.current.state) continue;
        if (exitReached(t) && Conditions(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken)
        for (const auto& t : s->transitions)
            if (exitReached(t) && Conditions(t)) {
                taken = &t;
                break;
            }
    if (!taken) return;
    // Done before StartState, whose exit and enter callbacks may set triggers anew; clearing
    // afterwards would lose those.
    ConsumeTriggers(*taken);
    StartState(layer, taken->destination, taken->offset, taken->duration);
    // An immediate switch enters its state now and does not wait for the next Advance; a blend
    // already entered its target in StartState.
    if (taken->duration <= 0) Enter(layer, layers_[static_cast<std::size_t>(layer)].current);
}

void Animator::Update(float deltaTime) {
    if (!controller_ || layers_.empty()) return;
    // Keeps the animator in memory if a handler releases the last other reference to it midway.
    auto self = std::static_pointer_cast<Animator>(shared_from_this());
    const double dt = static_cast<double>(deltaTime) * speed_;
    for (int l = 0; l < layerCount() && !layers_.empty() && alive(); ++l) {
        LayerRun& L = layers_[static_cast<std::size_t>(l)];
        if (L.inTransition) {
            const std::uint64_t gen = generation_;
            Advance(l, L.current, dt);
            // A handler changed the state or controller: leave the layer as it was set and go on
            // to the next one.
            if (gen != generation_ || layers_.empty()) continue;
            Advance(l, L.next, dt);
            if (gen != generation_ || layers_.empty()) continue;
            // Absolute, so a blend still finishes when a negative speed runs the clocks backwards.
            L.transitionTime += static_cast<float>(std::abs(dt));
            if (L.transitionTime >= L.transitionDuration) {
                Exit(l, L.current);
                // The target brings its clock and entered mark along, so it neither jumps nor gets
                // a second OnStateEnter.
                L.current = L.next;
                L.next = {};
                L.inTransition = false;
            }
            // Transitions are not tested during a blend, nor in the update that ends it.
            continue;
        }
        const double before = NormalizedTime(l, L.current);
        const std::uint64_t gen = generation_;
        Advance(l, L.current, dt);
        if (gen != generation_ || layers_.empty()) continue;
        CheckTransitions(l, before);
    }
    if (alive() && !layers_.empty()) ApplyPose();
}

// Makes the next pose look up paths, components and fields anew, including those that were not
// found before.
void Animator::Rebind() {
    slots_.clear();
    bindings_.clear();
}

// Bindings are made once per clip and found again by the clip's address. Do not hold the result
// across a later call, which may append; slots_ can grow here too, so ApplyPose takes its Slot
// references afterwards.
Animator::ClipBindings& Animator::BindingsOf(const AnimationClip& clip) {
    for (auto& b : bindings_)
        if (b.clip == &clip) return b;
    ClipBindings b;
    b.clip = &clip;
    for (const auto& c : clip.curves()) b.curves.push_back(SlotFor(c.binding, false));
    for (const auto& c : clip.spriteCurves()) b.sprites.push_back(SlotFor(c.binding, true));
    bindings_.push_back(std::move(b));
    return bindings_.back();
}

int Animator::SlotFor(const CurveBinding& binding, bool sprite) {
    CurveBinding key = binding;
    // Dropping the channel lets the curves for r, g, b and a of one colour meet in one slot, which
    // is then read and written once per update.
    key.channel = -1;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].key == key && slots_[i].sprite == sprite) return static_cast<int>(i);
    Slot slot;
    slot.key = key;
    slot.sprite = sprite;
    Transform* t = transform();
    if (t && !key.path.empty()) t = t->Find(key.path);
    if (Component* c = t ? t->gameObject()->GetComponent(key.type) : nullptr) {
        if (key.property == "localEulerAngles" && dynamic_cast<Transform*>(c)) {
            slot.field = &EulerField();
        } else if (const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c)) {
            slot.field = info->FindField(key.property);
        }
        if (slot.field) slot.target = Ref<Object>(c);
    }
    // Stored even when the lookup failed, with a null target that ApplyPose skips, so a path that
    // leads nowhere costs one lookup and not one per frame.
    slots_.push_back(std::move(slot));
    return static_cast<int>(slots_.size() - 1);
}

// Works in three stages: a layer's states are mixed by weight into acc, the layer is blended into
// value, and after the last layer each touched slot is written once. Setters therefore receive the
// finished value and not one step per layer.
void Animator::ApplyPose() {
    ++frame_;
    // Gives each layer of each update its own number, for up to 64 layers: update 2 starts at 128
    // and its first counted layer uses 129.
    std::uint32_t pass = frame_ * 64u;
    std::vector<int> touched;
    AssetResolver* resolver = DefaultAssetResolver();
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& L = layers_[static_cast<std::size_t>(l)];
        const float layerWeight = l == 0 ? 1.0f : std::clamp(L.weight, 0.0f, 1.0f);
        if (layerWeight <= 0) continue;
        ++pass;
        struct Entry {
            const AnimatorState* state;
            double time;
            float weight;
        };
        Entry entries[2];
        int count = 0;
        if (L.inTransition) {
            // The two weights add up to 1: 0.3 s into a 1.2 s blend gives 0.75 and 0.25.
            const float b =
                L.transitionDuration > 0 ? std::clamp(L.transitionTime / L.transitionDuration, 0.0f, 1.0f) : 1.0f;
            entries[count++] = {StateOf(l, L.current), L.current.time, 1 - b};
            entries[count++] = {StateOf(l, L.next), L.next.time, b};
        } else {
            entries[count++] = {StateOf(l, L.current), L.current.time, 1};
        }
        std::vector<int> layerSlots;
        const Entry* dominant = nullptr;
        for (int e = 0; e < count; ++e) {
            const Entry& en = entries[e];
            if (!en.state || !en.state->clip) continue;
            // Strictly greater, so at equal weights the outgoing state keeps its picture.
            if (!dominant || en.weight > dominant->weight) dominant = &en;
            if (en.weight <= 0) continue;
            const AnimationClip& clip = *en.state->clip;
            ClipBindings& cb = BindingsOf(clip);
            const float t = ClipTime(clip, en.time);
            for (std::size_t i = 0; i < clip.curves().size(); ++i) {
                const int si = cb.curves[i];
                if (si < 0 || !slots_[static_cast<std::size_t>(si)].target) continue;
                Slot& slot = slots_[static_cast<std::size_t>(si)];
                // The first curve to reach the slot in this layer clears the sums left by an
                // earlier layer or update.
                if (slot.layerPass != pass) {
                    slot.layerPass = pass;
                    std::fill(std::begin(slot.acc), std::end(slot.acc), 0.0f);
                    std::fill(std::begin(slot.accWeight), std::end(slot.accWeight), 0.0f);
                    layerSlots.push_back(si);
                }
                const int ch = std::max(0, clip.curves()[i].binding.channel);
                slot.acc[ch] += clip.curves()[i].curve.Evaluate(t) * en.weight;
                slot.accWeight[ch] += en.weight;
            }
        }
        for (int si : layerSlots) {
            Slot& slot = slots_[static_cast<std::size_t>(si)];
            // The first layer to drive the slot in this update reads the live value; later layers
            // blend over the result so far.
            if (slot.frame != frame_) {
                Object* target = slot.target.get();
                if (!target) continue;
                slot.frame = frame_;
                slot.original = slot.field->get(*target);
                if (!ReadChannels(slot.original, slot.value)) {
                    slot.target.reset();  // not a numeric property: nothing to animate
                    continue;
                }
                std::fill(std::begin(slot.touched), std::end(slot.touched), false);
                touched.push_back(si);
            }
            for (int ch = 0; ch < 4; ++ch) {
                if (slot.accWeight[ch] <= 0) continue;
                // Dividing by the gathered weight keeps a property that only one side drives from
                // fading: 6 at weight 0.75 gives 4.5 / 0.75 = 6. With both sides, 2 at 0.25 and 6
                // at 0.75 give 5.
                const float v = slot.acc[ch] / slot.accWeight[ch];
                // A base layer giving 10 and an upper layer of weight 0.5 giving 20 end at 15.
                slot.value[ch] += (v - slot.value[ch]) * layerWeight;
                slot.touched[ch] = true;
            }
        }
        // Pictures do not blend: the heavier state of the upper layer shows its own.
        if (dominant && dominant->state && dominant->state->clip) {
            const AnimationClip& clip = *dominant->state->clip;
            ClipBindings& cb = BindingsOf(clip);
            const float t = ClipTime(clip, dominant->time);
            for (std::size_t i = 0; i < clip.spriteCurves().size(); ++i) {
                const int si = cb.sprites[i];
                if (si < 0 || !slots_[static_cast<std::size_t>(si)].target) continue;
                Slot& slot = slots_[static_cast<std::size_t>(si)];
                // A later layer overwrites this, so the uppermost one that drives the picture
                // wins.
                slot.pendingSprite = clip.SpriteAt(i, t, resolver);
                slot.spritePending = true;
            }
        }
    }
    for (int si : touched) {
        Slot& slot = slots_[static_cast<std::size_t>(si)];
        Object* target = slot.target.get();
        if (!target) continue;
        Guarded("animated property", [&] { slot.field->set(*target, WriteChannels(slot.original, slot.value)); });
    }
    for (Slot& slot : slots_) {
        if (!slot.spritePending) continue;
        slot.spritePending = false;
        Object* target = slot.target.get();
        // Compares with the picture last handled here, not with the component's present one, so a
        // picture set by other code stays until the clips yield a different one.
        if (!target || (slot.spriteShown && slot.shownSprite.raw() == slot.pendingSprite.raw())) continue;
        slot.shownSprite = slot.pendingSprite;
        slot.spriteShown = true;
        // A missing picture counts as shown but leaves the component's present one in place.
        if (slot.pendingSprite)
            Guarded("animated sprite", [&] { slot.field->set(*target, Variant(slot.pendingSprite)); });
    }
}

void Animator::OnEnable() {
    // Objects below may have been moved or replaced while the animator was disabled, so earlier
    // lookups are discarded.
    Rebind();
    if (!listed_) {
        Enabled().push_back(this);
        listed_ = true;
    }
    FrameHook().Ensure();
}

void Animator::OnDisable() {
    if (listed_) std::erase(Enabled(), this);
    listed_ = false;
}

void Animator::OnDestroy() { OnDisable(); }

// Walks a snapshot of weak references, since handlers may enable, disable or destroy animators
// while it runs. One enabled midway waits for the next call; one disabled midway fails the listed_
// test.
void Animator::UpdateAll(float deltaTime) {
    std::vector<std::weak_ptr<Object>> list;
    list.reserve(Enabled().size());
    for (Animator* a : Enabled()) list.push_back(a->weak_from_this());
    for (auto& w : list) {
        auto obj = w.lock();
        auto* a = static_cast<Animator*>(obj.get());
        if (!a || !a->alive() || !a->listed_) continue;
        Guarded("Animator.Update", [&] { a->Update(deltaTime); });
    }
}

}  // namespace engine
