/*
 * Simulates particles: a frame hook steps the enabled systems, and each step first moves the
 * particles already there, then emits the new ones. Step and Simulate both go through Advance,
 * which cuts the time into spans of the cycle; EmitBetween turns a span into moments of birth, and
 * EmitOne builds each particle at the age it has by the end of the step. state_ and emitting_ are
 * separate: a playing system that no longer emits stays Playing until its last particle dies.
 * Restart has to run before a stopped system emits, since it seeds the random sequence.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/particle_system_renderer.h"
#include "engine/core/game_object.h"
#include "engine/core/player_hook.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kGravity = -9.81f;

std::vector<ParticleSystem*>& Live() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}

void StepAll() {
    const float dt = Time::deltaTime();
    auto& live = Live();
    // Stepping runs no outside code, so the list cannot change under the loop.
    for (ParticleSystem* ps : live)
        if (ps->isActiveAndEnabled()) ps->Step(dt);
}

// Scene data and the type registry know the particle classes from the start.
[[maybe_unused]] const bool registered = (RegisterParticleTypes(), true);

PlayerHook& StepHook() {
    static PlayerHook hook(FramePhase::Animation, 100, StepAll);
    return hook;
}

// Advances x in place, so successive calls yield new words from one seed. The mixing steps are all
// reversible, so different counters never give the same word.
std::uint32_t SplitMix(std::uint32_t& x) {
    std::uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

// A divisor within 1e-6 of zero gives 0 instead of infinity, so an object flattened on an axis
// gets no local gravity along it.
Vector3 Divide(const Vector3& v, const Vector3& by) {
    auto d = [](float a, float b) { return std::abs(b) > 1e-6f ? a / b : 0.f; };
    return {d(v.x, by.x), d(v.y, by.y), d(v.z, by.z)};
}

}  // namespace

ParticleSystem::ParticleSystem() {
    Live().push_back(this);
    StepHook().Ensure();
}

// std::erase keeps the order of the rest, which All() relies on for creation order.
ParticleSystem::~ParticleSystem() { std::erase(Live(), this); }

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Live(); }

void ParticleSystem::Awake() {
    GameObject* go = gameObject();
    if (go && !go->GetComponent<ParticleSystemRenderer>()) go->AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::OnEnable() {
    StepHook().Ensure();
    if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    std::vector<ParticleSystem*> out{this};
    if (!withChildren || !gameObject()) return out;
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (ps != this) out.push_back(ps);
    return out;
}

float ParticleSystem::NextRandom() {
    // xorshift128; 24 bits give every float in [0, 1) the same spacing.
    std::uint32_t t = rng_[3];
    const std::uint32_t s = rng_[0];
    rng_[3] = rng_[2];
    rng_[2] = rng_[1];
    rng_[1] = s;
    t ^= t << 11;
    t ^= t >> 8;
    rng_[0] = t ^ s ^ (s >> 19);
    // Dropping 8 bits leaves an integer a float holds exactly; the largest result is
    // 16777215/16777216, so 1 is never returned. The burst count in EmitBetween depends on that.
    return static_cast<float>(rng_[0] >> 8) * (1.0f / 16777216.0f);
}

// Seeds, empties and rewinds the system but leaves state_ and emitting_ to the caller.
void ParticleSystem::Restart() {
    std::uint32_t seed = useAutoRandomSeed_ ? Random::NextUInt() : randomSeed_;
    for (auto& word : rng_) word = SplitMix(seed);
    // An all-zero state would make xorshift return 0 forever.
    if (!(rng_[0] | rng_[1] | rng_[2] | rng_[3])) rng_[0] = 1;
    particles_.clear();
    serial_ = 0;
    time_ = 0;
    rateCarry_ = 0;
    burstsDone_.assign(emission_.bursts.size(), 0);
    delayLeft_ = std::max(main_.startDelay.Evaluate(0, NextRandom()), 0.f);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // A pause is lifted by changing the state alone: cycle position, remaining delay and
        // random sequence carry on. A paused system whose emission was stopped goes on to the
        // cases below.
        if (ps->state_ == State::Paused && ps->emitting_) {
            ps->state_ = State::Playing;
            continue;
        }
        if (ps->state_ == State::Stopped) {
            ps->Restart();
        } else if (!ps->emitting_) {
            // Still holding the particles of an earlier stop: a new cycle starts beside them.
            ps->time_ = 0;
            ps->rateCarry_ = 0;
            ps->burstsDone_.assign(ps->emission_.bursts.size(), 0);
        }
        ps->state_ = State::Playing;
        ps->emitting_ = true;
    }
}

// With particles left and no clearing, the state is kept, and Advance sets Stopped after the last
// one dies.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
        if (ps->particles_.empty()) {
            ps->state_ = State::Stopped;
            ps->time_ = 0;
        }
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->particles_.clear();
        // An emitting system carries on with its cycle; one that was only waiting for its
        // particles to die has nothing left and stops.
        if (!ps->emitting_) {
            ps->state_ = State::Stopped;
            ps->time_ = 0;
        }
    }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (restart || ps->state_ == State::Stopped) {
            ps->Restart();
            ps->emitting_ = true;
        }
        ps->state_ = State::Playing;
        float left = std::max(t, 0.f);
        // The floor of 1e-4 keeps the loop finite. With a fixed step of 0.02, t = 0.05 runs as
        // 0.02, 0.02 and 0.01; without fixed steps the whole time is one step.
        const float step = fixedTimeStep ? std::max(Time::fixedDeltaTime(), 1e-4f) : left;
        // The remainder below a microsecond is rounding left by the steps, not time.
        while (left > 1e-6f && ps->state_ == State::Playing) {
            const float dt = std::min(step, left);
            ps->Advance(dt);
            left -= dt;
        }
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
    }
}

void ParticleSystem::Emit(int count) {
    // A system that never played takes its seed first.
    if (state_ == State::Stopped && particles_.empty()) Restart();
    for (int i = 0; i < count; ++i) EmitOne(0);
    if (!particles_.empty() && state_ == State::Stopped) state_ = State::Playing;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& ps) {
        return !ps.particles_.empty() || (ps.emitting_ && ps.state_ != State::Stopped);
    };
    if (alive(*this)) return true;
    if (!withChildren || !gameObject()) return false;
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (alive(*ps)) return true;
    return false;
}

void ParticleSystem::Step(float dt) {
    if (state_ == State::Playing && dt > 0) Advance(dt);
}

Vector3 ParticleSystem::ParticleScale() const {
    const Transform* t = transform();
    if (!t) return Vector3::one();
    switch (main_.scalingMode) {
        case ParticleSystemScalingMode::Hierarchy: return t->lossyScale();
        case ParticleSystemScalingMode::Local: return t->localScale();
        case ParticleSystemScalingMode::Shape: return Vector3::one();
    }
    return Vector3::one();
}

Vector3 ParticleSystem::ShapeScale() const {
    const Transform* t = transform();
    // At most one of the two scales differs from one: in Shape mode this is the hierarchy's and
    // ParticleScale is one, in the other modes this is one.
    return t && main_.scalingMode == ParticleSystemScalingMode::Shape ? t->lossyScale() : Vector3::one();
}

void ParticleSystem::Advance(float dt) {
    dt *= std::max(main_.simulationSpeed, 0.f);
    if (dt <= 0) return;
    // Existing particles move before any are emitted; newcomers get their own catch-up in EmitOne
    // and would otherwise move twice.
    MoveParticles(dt);
    float left = dt;
    if (emitting_ && delayLeft_ > 0) {
        const float used = std::min(left, delayLeft_);
        delayLeft_ -= used;
        left -= used;
    }
    // The floor keeps a looping system of zero duration from looping here without end; EmitBetween
    // and EmitOne use the same floor so that their cycle fractions agree.
    const float duration = std::max(main_.duration, 0.05f);
    // With duration 1, time_ 0.9, dt 0.25 and looping, this emits over [0.9, 1) with left 0.25,
    // then over [0, 0.15) with left 0.15.
    while (emitting_ && left > 0) {
        const float untilEnd = duration - time_;
        const bool cycleEnds = left >= untilEnd;
        const float step = cycleEnds ? untilEnd : left;
        EmitBetween(time_, time_ + step, left);
        left -= step;
        if (!cycleEnds) {
            time_ += step;
            break;
        }
        if (main_.loop) {
            time_ = 0;
            // Bursts may fire again in the new cycle; rateCarry_ is kept, so a part of a particle
            // isn't lost at the seam.
            burstsDone_.assign(emission_.bursts.size(), 0);
        } else {
            time_ = duration;
            emitting_ = false;
        }
    }
    if (!emitting_ && particles_.empty()) {
        state_ = State::Stopped;
        time_ = 0;
    }
}

// Emits what falls in [from, to) of the cycle; `left` is the time from `from` to the end of the
// frame's step, so each particle starts as old as the time since its own moment.
void ParticleSystem::EmitBetween(float from, float to, float left) {
    if (!emission_.enabled) return;
    const float duration = std::max(main_.duration, 0.05f);
    // Bursts can be added or removed through emission() during play. The counts then start again,
    // and the check against from below passes over moments already gone.
    if (burstsDone_.size() != emission_.bursts.size()) burstsDone_.assign(emission_.bursts.size(), 0);
    for (std::size_t b = 0; b < emission_.bursts.size(); ++b) {
        const ParticleSystemBurst& burst = emission_.bursts[b];
        // Without the floor, a burst with unlimited repeats and a zero interval would never reach
        // the end of the span.
        const float interval = std::max(burst.repeatInterval, 1e-4f);
        while (burst.cycleCount <= 0 || burstsDone_[b] < burst.cycleCount) {
            const float at = burst.time + static_cast<float>(burstsDone_[b]) * interval;
            if (!(at < to) || !(at < duration)) break;  // written to stop on NaN settings too
            ++burstsDone_[b];
            if (at < from) continue;  // set after its moment: it waits for the next cycle
            const int lo = std::min(burst.minCount, burst.maxCount), hi = std::max(burst.minCount, burst.maxCount);
            // Both ends are included: counts 2 to 4 with a draw of 0.7 give 2 + int(2.1) = 4.
            const int count = lo + static_cast<int>(NextRandom() * static_cast<float>(hi - lo + 1));
            for (int i = 0; i < count; ++i) EmitOne(left - (at - from));
        }
    }
    const float rate = std::max(emission_.rateOverTime.Evaluate(from / duration, NextRandom()), 0.f);
    if (rate <= 0) return;
    rateCarry_ += (to - from) * rate;
    // The sum of many small steps falls short of a whole particle by rounding only.
    while (rateCarry_ >= 1 - 1e-4f) {
        rateCarry_ = std::max(rateCarry_ - 1, 0.f);
        // The carry left over tells how long ago the particle was due: from an empty carry, rate
        // 10 over 0.25 s gives 2.5, so births lie 0.15 and 0.05 s before the end of the span, and
        // 0.5 is carried on.
        const float at = to - rateCarry_ / rate;
        EmitOne(std::max(left - (at - from), 0.f));
    }
}

void ParticleSystem::EmitOne(float age) {
    // Checked before any draw, so a full system uses no random numbers for particles it can't
    // hold.
    if (static_cast<int>(particles_.size()) >= main_.maxParticles) return;
    const float duration = std::max(main_.duration, 0.05f);
    // time_ is still the start of the span when EmitBetween calls this, as Advance moves it
    // afterwards, so particles of one span share this fraction.
    const float cycle = std::clamp(time_ / duration, 0.f, 1.f);

    Vector3 position, direction{0, 0, 1};
    if (shape_.enabled) {
        const float thickness = std::clamp(shape_.radiusThickness, 0.f, 1.f);
        const float turn = NextRandom() * std::clamp(shape_.arc, 0.f, 360.f) * kDegToRad;
        switch (shape_.shapeType) {
            case ParticleSystemShapeType::Cone:
            case ParticleSystemShapeType::Circle: {
                // Uniform over the ring between the inner radius and the rim.
                const float inner = 1.f - thickness;
                // The square root evens out the area: with full thickness a draw of 0.25 lands at
                // half the radius.
                const float r = std::sqrt(inner * inner + (1.f - inner * inner) * NextRandom());
                const float radius = std::max(shape_.radius, 0.f);
                position = {radius * r * std::cos(turn), radius * r * std::sin(turn), 0};
                if (shape_.shapeType == ParticleSystemShapeType::Circle) {
                    direction = {std::cos(turn), std::sin(turn), 0};
                } else {
                    // The rim leans out by the cone's angle, the axis not at all; a point cone
                    // spreads at random inside the angle.
                    const float lean =
                        (radius > 0 ? r : std::sqrt(NextRandom())) * std::clamp(shape_.angle, 0.f, 90.f) * kDegToRad;
                    direction = {std::sin(lean) * std::cos(turn), std::sin(lean) * std::sin(turn), std::cos(lean)};
                }
                break;
            }
            case ParticleSystemShapeType::Sphere: {
                // A uniform height and a uniform turn cover the sphere evenly; the cube root below
                // does the same for the volume. The arc isn't used.
                const float z = 2.f * NextRandom() - 1.f;
                const float around = 2.f * kPi * NextRandom();
                const float ring = std::sqrt(std::max(1.f - z * z, 0.f));
                direction = {ring * std::cos(around), ring * std::sin(around), z};
                const float inner = 1.f - thickness;
                const float r = std::cbrt(inner * inner * inner + (1.f - inner * inner * inner) * NextRandom());
                position = direction * (std::max(shape_.radius, 0.f) * r);
                break;
            }
            case ParticleSystemShapeType::Box: {
                const float x = NextRandom() - 0.5f, y = NextRandom() - 0.5f, z = NextRandom() - 0.5f;
                position = {x * shape_.scale.x, y * shape_.scale.y, z * shape_.scale.z};
                break;
            }
            case ParticleSystemShapeType::Edge:
                position = {(2.f * NextRandom() - 1.f) * std::max(shape_.radius, 0.f), 0, 0};
                direction = {0, 1, 0};
                break;
        }
        position = Vector3::Scale(position, ShapeScale());
    }

    Particle p;
    // Each value takes its own draw in this order, so reordering these lines changes what a given
    // seed produces.
    p.lifetime = main_.startLifetime.Evaluate(cycle, NextRandom());
    p.startSize = main_.startSize.Evaluate(cycle, NextRandom());
    p.rotation = main_.startRotation.Evaluate(cycle, NextRandom());
    p.startColor = main_.startColor.Evaluate(cycle, NextRandom());
    p.gravity = main_.gravityModifier.Evaluate(cycle, NextRandom());
    p.random = NextRandom();
    const float speed = main_.startSpeed.Evaluate(cycle, NextRandom());
    p.position = position;
    p.velocity = direction * speed;
    p.serial = serial_++;
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
        const Transform* t = transform();
        const Vector3 scale = ParticleScale();
        p.position = t->position() + t->rotation() * Vector3::Scale(scale, p.position);
        p.velocity = t->rotation() * Vector3::Scale(scale, p.velocity);
    }
    // Written so that a NaN lifetime is dropped too. The serial is already used up, so serials can
    // have gaps.
    if (!(p.lifetime > 0) || age >= p.lifetime) return;
    if (age > 0) {
        const Vector3 g = GravityInSpace() * p.gravity;
        p.velocity += g * age;
        p.position += p.velocity * age;
        p.age = age;
    }
    particles_.push_back(p);
}

// An upright object at scale 0.5 gets -9.81 / 0.5 = -19.62 locally, which is drawn as -9.81.
Vector3 ParticleSystem::GravityInSpace() const {
    const Vector3 world{0, kGravity, 0};
    const Transform* t = transform();
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World || !t) return world;
    // Local particles are drawn through the object's rotation and scale: undo both.
    return Divide(Quaternion::Inverse(t->rotation()) * world, ParticleScale());
}

void ParticleSystem::MoveParticles(float dt) {
    const Vector3 g = GravityInSpace();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * (p.gravity * dt);
        p.position += p.velocity * dt;
    }
    // erase_if keeps the order, so the list stays in emission order.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace engine
