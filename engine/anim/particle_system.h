#pragma once
// ParticleSystem: an emitter stepped by the frame loop's animation phase in scaled time. The main
// module sets each particle's start values and the system's cycle (duration, loop, start delay);
// emission adds particles at a rate and in bursts; shape places and aims them; size and colour
// over lifetime scale each particle's start values by its age. A ParticleSystemRenderer on the
// same object draws them (added on first activation when missing).
//
// Every system has its own random sequence, restarted from `randomSeed` on each fresh Play (and
// from the engine's Random when `useAutoRandomSeed`), so a seeded system plays the same way each
// time. The calls that take `withChildren` act on the systems of the descendants as well.
//
// Playback: Play starts a stopped system from the start of its cycle, or resumes a paused one.
// A non-looping system stops emitting at the end of its duration and is stopped once its last
// particle dies; Stop does the same at once, or also clears with StopEmittingAndClear. Deactivating
// the object stops and clears it; activating it again plays it when `playOnAwake`.
#include <cstdint>
#include <vector>

#include "engine/anim/particle_values.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
// Which scale the particles take from the transform: the whole hierarchy's, the object's own, or
// none (the shape alone is scaled, by the hierarchy).
enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Cone = 4, Box = 5, Circle = 10, Edge = 12 };

struct ParticleSystemMainModule {
    float duration = 5;
    bool loop = true;
    MinMaxCurve startDelay = 0.f;
    MinMaxCurve startLifetime = 5.f;
    MinMaxCurve startSpeed = 5.f;
    MinMaxCurve startSize = 1.f;
    MinMaxGradient startColor = Color::white();
    MinMaxCurve startRotation = 0.f;  // radians, clockwise as seen by the camera
    MinMaxCurve gravityModifier = 0.f;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    float simulationSpeed = 1;
    bool playOnAwake = true;
};

struct ParticleSystemBurst {
    float time = 0;
    short minCount = 30;
    short maxCount = 30;
    int cycleCount = 1;  // 0: repeats for the rest of each cycle
    float repeatInterval = 0.01f;
};

struct ParticleSystemEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.f;  // curves run over the cycle's duration
    std::vector<ParticleSystemBurst> bursts;
};

struct ParticleSystemShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;           // cone: degrees from the axis at the rim
    float radius = 1;           // cone, sphere, circle; half the length of an edge
    float radiusThickness = 1;  // share of the radius particles start in (0: on the rim only)
    float arc = 360;            // circle and cone: degrees of the full turn used
    Vector3 scale{1, 1, 1};     // box size
};

struct ParticleSystemSizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size{1.f, AnimationCurve::Default01()};
};

struct ParticleSystemColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color = Color::white();
};

// One live particle. Position and velocity are in the simulation space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0;
    Color startColor = Color::white();
    float random = 0;  // the particle's fraction for "random between" values
    float gravity = 0;
    std::uint32_t serial = 0;  // emission order

    float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.f; }
};

class ParticleSystem : public Behaviour {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    ParticleSystemMainModule& main() { return main_; }
    const ParticleSystemMainModule& main() const { return main_; }
    ParticleSystemEmissionModule& emission() { return emission_; }
    const ParticleSystemEmissionModule& emission() const { return emission_; }
    ParticleSystemShapeModule& shape() { return shape_; }
    const ParticleSystemShapeModule& shape() const { return shape_; }
    ParticleSystemSizeOverLifetimeModule& sizeOverLifetime() { return sizeOverLifetime_; }
    const ParticleSystemSizeOverLifetimeModule& sizeOverLifetime() const { return sizeOverLifetime_; }
    ParticleSystemColorOverLifetimeModule& colorOverLifetime() { return colorOverLifetime_; }
    const ParticleSystemColorOverLifetimeModule& colorOverLifetime() const { return colorOverLifetime_; }

    std::uint32_t randomSeed() const { return randomSeed_; }
    void set_randomSeed(std::uint32_t seed) { randomSeed_ = seed; }
    bool useAutoRandomSeed() const { return useAutoRandomSeed_; }
    void set_useAutoRandomSeed(bool on) { useAutoRandomSeed_ = on; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Runs the system `t` seconds on at once (in fixed steps when `fixedTimeStep`) and leaves it
    // paused; with `restart` it starts again from the beginning of its cycle first.
    void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    // Emits `count` particles now, playing or not (at most up to maxParticles).
    void Emit(int count);
    // Emitting or holding particles (children too when asked).
    bool IsAlive(bool withChildren = true) const;

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return emitting_ && state_ != State::Stopped; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Playback position inside the current cycle, seconds.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by `dt` seconds of game time (the frame loop calls it for enabled systems).
    void Step(float dt);
    // The scale particles and shapes take, as the scaling mode says.
    Vector3 ParticleScale() const;
    Vector3 ShapeScale() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Live systems in creation order.
    static const std::vector<ParticleSystem*>& All();

private:
    enum class State { Stopped, Playing, Paused };

    // The systems `withChildren` reaches: this one first, then its descendants' (inactive too).
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Restart();
    void Advance(float dt);
    void EmitBetween(float from, float to, float stepEnd);
    void EmitOne(float age);
    void MoveParticles(float dt);
    Vector3 GravityInSpace() const;
    float NextRandom();

    ParticleSystemMainModule main_;
    ParticleSystemEmissionModule emission_;
    ParticleSystemShapeModule shape_;
    ParticleSystemSizeOverLifetimeModule sizeOverLifetime_;
    ParticleSystemColorOverLifetimeModule colorOverLifetime_;
    std::uint32_t randomSeed_ = 0;
    bool useAutoRandomSeed_ = true;

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float rateCarry_ = 0;
    std::vector<int> burstsDone_;  // per burst: repeats emitted this cycle
    std::vector<Particle> particles_;
    std::uint32_t serial_ = 0;
    std::uint32_t rng_[4] = {1, 2, 3, 4};
};

// Adds ParticleSystem and ParticleSystemRenderer, with their scene-data fields, to the type
// registry (done once at start-up).
void RegisterParticleTypes();

}  // namespace engine
