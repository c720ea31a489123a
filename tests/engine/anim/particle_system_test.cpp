// Particle systems: emission by rate and bursts, the play/stop/pause/clear cycle with children,
// seeded determinism, shapes, gravity and simulation space, lifetime modules as drawn, scene data,
// and how the frame renderer sorts and batches their quads among a camera's canvases.
#include "engine/anim/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/particle_system_renderer.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/data/instantiate.h"
#include "engine/data/scene_io.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_source.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/null_device.h"

using namespace engine;

namespace {

// Each test starts with a fresh main thread and player. TearDown unhooks the canvas source and the
// render device because the frame test points both at its own local variables, which are gone by
// then and must not be reached from the next test.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        Player::ResetForTests();
    }
    void TearDown() override {
        SetCanvasSource(nullptr);
        RenderDevice::SetCurrent(nullptr);
        Player::ResetForTests();
    }

    // A system configured while its object is inactive, then activated (so it plays on awake
    // with these settings). Still particles that live long, from a point, seeded.
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure, Transform* parent = nullptr,
                         const char* name = "Fx") {
        auto go = GameObject::Create(name);
        go->SetActive(false);
        if (parent) go->transform()->SetParent(parent, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->set_useAutoRandomSeed(false);
        ps->set_randomSeed(7);
        ps->main().startSpeed = 0.f;
        ps->main().startLifetime = 100.f;
        ps->shape().enabled = false;
        // Runs after the defaults above, so a test can override them: one test sets seed 8 over
        // the 7 given here. It must also come before the activation below, which starts the system
        // when playOnAwake is on.
        configure(*ps);
        go->SetActive(true);
        return ps;
    }
    // Steps the whole player, so the other active systems in the scene advance too, not just the
    // one under test. With the default step, 25 frames are 0.5 s.
    static void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Player::Current().Step(dt);
    }
};

// Runs each case twice on separate systems, once through a single Simulate call and once frame by
// frame, and expects the same count from both.
TEST_F(Particles, RateBurstsLoopsAndTheCapDecideHowManyAreEmitted) {
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> setup;
        float seconds;
        int expected;
    };
    // Cases that set no rate rely on the default of 10 a second. Particles live 100 s here, so
    // none dies and the count equals the number emitted. The times stay clear of an emission
    // moment where they can: at 0.55 s the fifth particle (0.5 s) is out and the sixth (0.6 s) is
    // not.
    const Case cases[] = {
        {"10 a second for one cycle",
         [](ParticleSystem& ps) {
             // One second at 10 a second gives 10; with looping off, the other two simulated
             // seconds add nothing.
             ps.main().duration = 1;
             ps.main().loop = false;
         },
         3.f, 10},
        {"half a cycle at 10 a second", [](ParticleSystem& ps) { ps.main().duration = 1; }, 0.55f, 5},
        {"a burst of 7 three times, 0.1 s apart",
         [](ParticleSystem& ps) {
             ps.emission().rateOverTime = 0.f;
             // The fields are time, smallest and largest count, cycles and interval. It fires at
             // 0.5, 0.6 and 0.7 s with 7 each time, which makes 21. Equal smallest and largest
             // counts keep chance out of the total.
             ps.emission().bursts = {{0.5f, 7, 7, 3, 0.1f}};
         },
         2.f, 21},
        {"a burst at the start of each of four cycles",
         [](ParticleSystem& ps) {
             ps.main().duration = 1;
             ps.emission().rateOverTime = 0.f;
             // Fires at 0, 1, 2 and 3 s, so 4 times 5 is 20. Ending at 3.5 s, midway between two
             // firings, keeps rounding from adding or losing a burst.
             ps.emission().bursts = {{0.f, 5, 5, 1, 0.01f}};
         },
         3.5f, 20},
        {"a burst past the duration never fires",
         [](ParticleSystem& ps) {
             // Time within the cycle wraps at 1 s and so does not reach 1.5, even though the run
             // lasts three cycles.
             ps.main().duration = 1;
             ps.emission().rateOverTime = 0.f;
             ps.emission().bursts = {{1.5f, 5, 5, 1, 0.01f}};
         },
         3.f, 0},
        {"capped at maxParticles",
         [](ParticleSystem& ps) {
             // About 100 particles would come out in the second; since none dies to make room, the
             // count stays at the cap.
             ps.emission().rateOverTime = 100.f;
             ps.main().maxParticles = 3;
         },
         1.f, 3},
        {"a start delay holds the rate back",
         [](ParticleSystem& ps) {
             // Of the 1.05 s only 0.55 s is left for emitting, which gives 5 as in the half-cycle
             // case.
             ps.main().startDelay = 0.5f;
             ps.main().duration = 10;
         },
         1.05f, 5},
        {"emission switched off", [](ParticleSystem& ps) { ps.emission().enabled = false; }, 1.f, 0},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(c.setup);
        ps->Simulate(c.seconds);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
        // Frame stepping emits the same number as simulating.
        ParticleSystem* stepped = Make(c.setup);
        // Rounding keeps a quotient just under a whole number from losing a frame. For 0.55 s it
        // gives 27 or 28 frames, so 0.54 or 0.56 s, and 5 particles either way.
        Frames(static_cast<int>(std::lround(c.seconds / 0.02f)));
        EXPECT_EQ(stepped->particleCount(), c.expected) << c.what << " (stepped)";
        // Frames steps the whole scene, so systems left over from one case would go on running
        // during the later ones.
        Object::DestroyImmediate(ps->gameObject());
        Object::DestroyImmediate(stepped->gameObject());
    }
}

// Emission ends at 1 s and a particle lives 0.5 s, so the last one is gone by about 1.5 s. The
// checks fall in three phases: emitting at 0.8 s, playing without emitting at 1.1 s, and stopped
// at 1.7 s.
TEST_F(Particles, ANonLoopingSystemStopsOnceItsLastParticleDies) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.main().duration = 1;
        p.main().loop = false;
        p.main().startLifetime = 0.5f;
    });
    EXPECT_TRUE(ps->isPlaying());
    Frames(40);  // 0.8 s
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    Frames(15);  // 1.1 s: the cycle is over, the last particles live on
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    Frames(30);  // 1.7 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->IsAlive());
    // Play starts a fresh cycle.
    ps->Play();
    Frames(10);
    EXPECT_GT(ps->particleCount(), 0);
}

// Root and child share the same settings, so their counts can differ only through calls that reach
// one and not the other. Each step below starts from the state the previous one left.
TEST_F(Particles, StopPauseClearAndPlayActOnTheSystemAndItsChildren) {
    ParticleSystem* root = Make([](ParticleSystem&) {});
    ParticleSystem* child = Make([](ParticleSystem&) {}, root->transform(), "Child");
    Frames(25);
    const int rootCount = root->particleCount();
    ASSERT_GT(rootCount, 0);
    // Comparing the two counts, rather than expecting exactly 5, avoids depending on whether the
    // particle due at 0.5 s is already out.
    ASSERT_EQ(child->particleCount(), rootCount);

    root->Pause();
    Frames(25);
    EXPECT_TRUE(root->isPaused());
    EXPECT_TRUE(child->isPaused());
    EXPECT_EQ(root->particleCount(), rootCount);
    root->Play(false);  // resumes only the root
    Frames(25);
    EXPECT_GT(root->particleCount(), rootCount);
    // The child is still paused, so its count has not moved while the root went on.
    EXPECT_EQ(child->particleCount(), rootCount);

    // Stopping keeps the particles alive; stopping with clearing removes them.
    root->Stop(true);
    EXPECT_FALSE(root->isEmitting());
    // A system counts as stopped only when it neither emits nor has living particles, so here it
    // is in between.
    EXPECT_FALSE(root->isStopped());
    // Nothing dies during the next 0.2 s because of the 100 s lifetime, so an unchanged count
    // shows only that emission has ended.
    const int kept = root->particleCount();
    Frames(10);
    EXPECT_EQ(root->particleCount(), kept);
    root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(root->isStopped());
    EXPECT_TRUE(child->isStopped());
    EXPECT_EQ(root->particleCount() + child->particleCount(), 0);

    // Clear empties a playing system, which goes on emitting.
    root->Play();
    Frames(10);
    root->Clear(false);
    EXPECT_EQ(root->particleCount(), 0);
    // Play above reached the child as well, and Clear with false left its particles alone.
    EXPECT_GT(child->particleCount(), 0);
    EXPECT_TRUE(root->isPlaying());
    Frames(10);
    EXPECT_GT(root->particleCount(), 0);

    // Switching the object off clears; switching it on plays again from the start.
    root->gameObject()->SetActive(false);
    EXPECT_TRUE(root->isStopped());
    // The child is cleared too, although only its parent was switched off, because it is no longer
    // active in the hierarchy.
    EXPECT_EQ(root->particleCount() + child->particleCount(), 0);
    root->gameObject()->SetActive(true);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    EXPECT_EQ(root->time(), 0.f);

    // Without playOnAwake it waits for Play.
    ParticleSystem* idle = Make([](ParticleSystem& p) { p.main().playOnAwake = false; });
    EXPECT_TRUE(idle->isStopped());
    Frames(10);
    EXPECT_EQ(idle->particleCount(), 0);
    // A renderer came with it.
    EXPECT_NE(idle->gameObject()->GetComponent<ParticleSystemRenderer>(), nullptr);
}

// Compares systems that share a seed, one with another seed and one moved by Simulate, then checks
// restarting, continuing and automatically chosen seeds.
TEST_F(Particles, ASeedReplaysTheSameParticlesAndSimulateMatchesTheFrames) {
    // Speed, size and shape are ranges so that the seed has something to decide. With the
    // fixture's still particles at a point, two different seeds would give identical positions.
    auto setup = [](ParticleSystem& p) {
        p.shape().enabled = true;
        p.main().startSpeed = MinMaxCurve(1.f, 3.f);
        p.main().startSize = MinMaxCurve(0.5f, 2.f);
        p.main().gravityModifier = 0.5f;
    };
    ParticleSystem* a = Make(setup);
    ParticleSystem* b = Make(setup);
    ParticleSystem* other = Make([&](ParticleSystem& p) {
        setup(p);
        // Comes after Make has set seed 7, so this system is the only one with 8.
        p.set_randomSeed(8);
    });
    ParticleSystem* simulated = Make(setup);
    Frames(30);
    // The 30 frames have already moved this system as well, but Simulate restarts it by default,
    // so it ends at 0.6 s like the others and not at 1.2 s.
    simulated->Simulate(0.6f);
    // Simulate leaves the system paused, so later frames do not move it on.
    EXPECT_TRUE(simulated->isPaused());
    ASSERT_EQ(a->particleCount(), b->particleCount());
    ASSERT_EQ(a->particleCount(), simulated->particleCount());
    bool differs = false;
    for (int i = 0; i < a->particleCount(); ++i) {
        const Particle &p = a->particles()[i], &q = b->particles()[i], &s = simulated->particles()[i];
        EXPECT_EQ(p.position, q.position);
        EXPECT_EQ(p.startSize, q.startSize);
        // Equal seeds and equal steps must match exactly, as checked above. Simulate reaches the
        // same time by its own stepping, so it gets a small tolerance.
        EXPECT_NEAR(p.position.x, s.position.x, 1e-4f);
        EXPECT_NEAR(p.position.y, s.position.y, 1e-4f);
        EXPECT_NEAR(p.position.z, s.position.z, 1e-4f);
        // One differing position is enough to show that the seed matters. The index check covers a
        // system with fewer particles.
        if (i < other->particleCount() && !(other->particles()[i].position == p.position)) differs = true;
    }
    EXPECT_TRUE(differs);
    // A restart replays the same sequence; without restart, Simulate goes on from where it is.
    const Vector3 first = a->particles()[0].position;
    a->Simulate(0.6f);
    EXPECT_NEAR(a->particles()[0].position.y, first.y, 1e-4f);
    const int before = a->particleCount();
    // The arguments after the time are with children and restart. Going from 0.6 to 1.1 s at 10 a
    // second adds 5, and none has died.
    a->Simulate(0.5f, true, false);
    EXPECT_EQ(a->particleCount(), before + 5);
    // Auto seeds come from the engine's seeded sequence.
    Random::InitState(3);
    ParticleSystem* c = Make([&](ParticleSystem& p) {
        setup(p);
        p.set_useAutoRandomSeed(true);
    });
    Random::InitState(3);
    ParticleSystem* d = Make([&](ParticleSystem& p) {
        setup(p);
        p.set_useAutoRandomSeed(true);
    });
    Frames(15);
    ASSERT_GT(c->particleCount(), 0);
    EXPECT_EQ(c->particles()[0].velocity, d->particles()[0].velocity);
}

// Each case pairs a shape with a condition on where a particle is born and which way it flies. The
// settings are shared, so a shape must also ignore the ones it has no use for: the sphere stays
// within radius 2 although the scale is 3 along x.
TEST_F(Particles, ShapesPlaceAndAimParticles) {
    struct Case {
        ParticleSystemShapeType type;
        std::function<bool(const Vector3& at, const Vector3& dir)> holds;
    };
    // About 0.866. A unit direction whose z is at least this lies within 30 degrees of +z.
    const float cosAngle = std::cos(30.f * 3.14159265f / 180.f);
    const Case cases[] = {
        {ParticleSystemShapeType::Cone,
         [&](const Vector3& at, const Vector3& dir) {
             // Particles start on the flat base of the cone, a disc of radius 2 at z 0.
             return std::abs(at.z) < 1e-5f && at.magnitude() <= 2.f + 1e-4f && dir.z >= cosAngle - 1e-4f;
         }},
        {ParticleSystemShapeType::Sphere,
         [](const Vector3& at, const Vector3& dir) {
             // The direction must point outward from the centre; a dot product above 0.999 allows
             // for less than 3 degrees of error.
             return at.magnitude() <= 2.f + 1e-4f && Vector3::Dot(at.normalized(), dir) > 0.999f;
         }},
        {ParticleSystemShapeType::Box,
         [](const Vector3& at, const Vector3& dir) {
             // Half of the scale (3, 1, 0.5) on each side of the centre; the radius plays no part.
             return std::abs(at.x) <= 1.5f && std::abs(at.y) <= 0.5f && std::abs(at.z) <= 0.25f &&
                    dir == Vector3(0, 0, 1);
         }},
        {ParticleSystemShapeType::Circle,
         [](const Vector3& at, const Vector3& dir) {
             // Both place and direction lie in the xy plane, and the direction has unit length.
             return at.z == 0 && at.magnitude() <= 2.f + 1e-4f && std::abs(dir.z) < 1e-6f &&
                    std::abs(dir.magnitude() - 1.f) < 1e-4f;
         }},
        {ParticleSystemShapeType::Edge,
         [](const Vector3& at, const Vector3& dir) {
             // A line along x from minus to plus the radius, with the particles flying up.
             return at.y == 0 && at.z == 0 && std::abs(at.x) <= 2.f && dir == Vector3(0, 1, 0);
         }},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make([&](ParticleSystem& p) {
            p.shape().enabled = true;
            p.shape().shapeType = c.type;
            p.shape().radius = 2;
            p.shape().angle = 30;
            p.shape().scale = {3, 1, 0.5f};
            // With speed 1 the velocity equals the direction, which is why it is passed as such to
            // the condition below.
            p.main().startSpeed = 1.f;
            p.emission().rateOverTime = 0.f;
            p.main().playOnAwake = false;
        });
        // Emit works on a system that is not playing. No frame runs before the checks, so the
        // particles are still where they were born.
        ps->Emit(200);
        ASSERT_EQ(ps->particleCount(), 200);
        // Largest distance from the first particle. Without it, a shape that put 200 particles on
        // a single spot inside its bounds would pass.
        float spread = 0;
        for (const Particle& p : ps->particles()) {
            EXPECT_TRUE(c.holds(p.position, p.velocity))
                << static_cast<int>(c.type) << " at " << p.position.x << "," << p.position.y << "," << p.position.z;
            spread = std::max(spread, (p.position - ps->particles()[0].position).magnitude());
        }
        EXPECT_GT(spread, 0.5f) << static_cast<int>(c.type);
        Object::DestroyImmediate(ps->gameObject());
    }
}

// Two systems get one particle each, one simulated in local and one in world space. Positions are
// read from the drawn quads, which are in world space, so both can be compared directly.
TEST_F(Particles, GravityPullsInWorldSpaceAndLocalParticlesFollowTheirObject) {
    auto camObject = GameObject::Create("Camera");
    auto* camera = camObject->AddComponent<Camera>();
    ParticleSystem* local = Make([](ParticleSystem& p) {
        p.emission().rateOverTime = 0.f;
        p.main().gravityModifier = 1.f;
    });
    ParticleSystem* world = Make([](ParticleSystem& p) {
        p.emission().rateOverTime = 0.f;
        p.main().simulationSpace = ParticleSystemSimulationSpace::World;
    });
    // Turned upside down: gravity still pulls towards world -y.
    local->transform()->set_rotation(Quaternion::Euler(0, 0, 180));
    local->Emit(1);
    world->Emit(1);
    // Restart is off because it would remove the particle just emitted. The last false takes the
    // second in one step: the velocity first grows to 9.81 and then moves the particle for 1 s,
    // hence 9.81 below. Many small steps would come out near 4.9.
    local->Simulate(1.f, true, false, false);
    auto centre = [&](ParticleSystem* ps) {
        std::vector<DrawVertex> quads;
        ps->gameObject()->GetComponent<ParticleSystemRenderer>()->AppendQuads(*camera, quads);
        // An ASSERT cannot be used in a lambda that returns a value, so the size is expected here
        // and tested again before indexing.
        EXPECT_EQ(quads.size(), 4u);
        // Vertices 0 and 2 are opposite corners, so their midpoint is the centre of the quad
        // whatever its size or rotation.
        return quads.size() == 4 ? (quads[0].position + quads[2].position) * 0.5f : Vector3{};
    };
    EXPECT_NEAR(centre(local).y, -9.81f, 1e-3f);
    EXPECT_NEAR(local->particles()[0].position.y, 9.81f, 1e-3f);  // upside down in its own space
    // Both objects move only after emission, so the local particle comes along to x 5 while the
    // world one stays at x 0.
    local->transform()->set_position({5, 0, 0});
    world->transform()->set_position({5, 0, 0});
    EXPECT_NEAR(centre(local).x, 5.f, 1e-4f);
    EXPECT_NEAR(centre(world).x, 0.f, 1e-4f);
}

// Checks one quad at half of its lifetime, where size, colour, rotation and object scale act
// together, seen by a camera that is itself turned.
TEST_F(Particles, QuadsFaceTheCameraWithSizeAndColourOverLifetime) {
    auto camObject = GameObject::Create("Camera");
    camObject->transform()->set_rotation(Quaternion::Euler(0, 90, 0));  // looking along +x
    auto* camera = camObject->AddComponent<Camera>();
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.emission().rateOverTime = 0.f;
        p.main().startLifetime = 2.f;
        p.main().startSize = 2.f;
        p.main().startColor = Color(1, 1, 1, 1);
        p.main().startRotation = 3.14159265f / 2;  // a quarter turn clockwise
        p.main().playOnAwake = false;
        p.sizeOverLifetime().enabled = true;
        // The curve falls from 1 to 0 over the lifetime. At 1 s of 2 it gives 0.5, and times the
        // start size of 2 the quad is 1 wide before scaling.
        p.sizeOverLifetime().size = MinMaxCurve(1.f, AnimationCurve::Linear(0, 1, 1, 0));
        Gradient fade;
        // Halfway between the keys lies (1, 0.5, 0.5, 0.5), which becomes 255, 128, 128, 128 as
        // bytes.
        fade.set_colorKeys({{Color(1, 1, 1, 1), 0}, {Color(1, 0, 0, 0), 1}});
        p.colorOverLifetime().enabled = true;
        p.colorOverLifetime().color = fade;
    });
    ps->transform()->set_localScale({2, 1, 1});  // scaling mode Local: wider quads
    ps->Emit(1);
    ps->Simulate(1.f, true, false, false);
    std::vector<DrawVertex> q;
    ps->gameObject()->GetComponent<ParticleSystemRenderer>()->AppendQuads(*camera, q);
    ASSERT_EQ(q.size(), 4u);
    // Half the start size; rotated a quarter turn the quad's own right runs down the screen.
    const Vector3 ownRight = q[3].position - q[0].position;  // bottom-left to bottom-right
    const Vector3 ownUp = q[1].position - q[0].position;
    EXPECT_NEAR(ownRight.y, -2.f, 1e-4f);  // width 1 * x scale 2
    EXPECT_NEAR(ownUp.magnitude(), 1.f, 1e-4f);
    EXPECT_NEAR(ownUp.x, 0.f, 1e-4f);  // flat to a camera looking along x
    EXPECT_EQ(q[0].color, Color32(255, 128, 128, 128));
    EXPECT_EQ(q[2].uv0, Vector2(1, 1));
    // The built-in material's tint is there to fade from.
    auto* renderer = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
    // Asking for material() gives this renderer its own copy, so this line has to come before the
    // check that the shared material is no longer the default.
    EXPECT_EQ(renderer->material()->GetColor("_TintColor"), Color::white());
    EXPECT_NE(renderer->sharedMaterial(), ParticleSystemRenderer::DefaultMaterial());  // its own copy
}

// Quads drawn later cover earlier ones, so the mode named for what is in front puts it last in the
// list.
TEST_F(Particles, SortModesOrderTheQuadsOfOneSystem) {
    auto camObject = GameObject::Create("Camera");
    auto* camera = camObject->AddComponent<Camera>();
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.emission().rateOverTime = 0.f;
        p.main().playOnAwake = false;
        p.main().startSpeed = 1.f;  // along +z, away from the camera
        p.shape().enabled = true;
        p.shape().angle = 0;
        p.shape().radius = 0;
    });
    // Three particles of ages 1, 0.5 and 0 s: the oldest is farthest.
    ps->Emit(1);
    // Each call ages the particles already there without restarting. The first reaches z 0.5 and
    // then 1, the second 0.5, and the third, emitted after the last call, stays at 0.
    ps->Simulate(0.5f, true, false, false);
    ps->Emit(1);
    ps->Simulate(0.5f, true, false, false);
    ps->Emit(1);
    auto* renderer = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
    struct Case {
        ParticleSystemSortMode mode;
        float firstZ, lastZ;
    };
    for (const Case& c :
         {Case{ParticleSystemSortMode::None, 1.f, 0.f}, Case{ParticleSystemSortMode::Distance, 1.f, 0.f},
          Case{ParticleSystemSortMode::OldestInFront, 0.f, 1.f},
          Case{ParticleSystemSortMode::YoungestInFront, 1.f, 0.f}}) {
        renderer->set_sortMode(c.mode);
        std::vector<DrawVertex> q;
        renderer->AppendQuads(*camera, q);
        ASSERT_EQ(q.size(), 12u);
        // Vertex 0 belongs to the first quad and vertex 8 to the third. The quads face along z, so
        // a corner has the same z as its centre.
        EXPECT_NEAR(q[0].position.z, c.firstZ, 1e-5f) << static_cast<int>(c.mode);
        EXPECT_NEAR(q[8].position.z, c.lastZ, 1e-5f) << static_cast<int>(c.mode);
    }
    // Distance follows the camera, not the emission order.
    camObject->transform()->set_position({0, 0, 3});
    camObject->transform()->set_rotation(Quaternion::Euler(0, 180, 0));
    renderer->set_sortMode(ParticleSystemSortMode::Distance);
    std::vector<DrawVertex> q;
    renderer->AppendQuads(*camera, q);
    EXPECT_NEAR(q[0].position.z, 0.f, 1e-5f);
}

// Loads an effect that sets each module, checks the values through the API, then saves it, loads
// the copy and plays both side by side. Enumerations are stored as numbers, for example shapeType
// 12 for Edge, so changing their values would change existing scenes.
TEST_F(Particles, SceneDataSetsEveryModuleAndSavesItBack) {
    const char* json = R"({"name": "Sparks", "components": [{"type": "ParticleSystem",
        "randomSeed": 11, "useAutoRandomSeed": false,
        "main": {"duration": 2, "loop": false, "startLifetime": {"min": 1, "max": 2},
                 "startColor": [1, 0.5, 0, 1], "maxParticles": 50, "simulationSpace": 1, "playOnAwake": false,
                 "startSize": {"curve": [[0, 1], [1, 3]], "multiplier": 2}},
        "emission": {"rateOverTime": 4, "bursts": [{"time": 0.5, "count": 9}]},
        "shape": {"shapeType": 12, "radius": 3},
        "sizeOverLifetime": {"enabled": true, "size": {"curveMin": [[0, 0], [1, 1]], "curveMax": [[0, 1], [1, 1]]}},
        "colorOverLifetime": {"enabled": true, "color": {"gradient": [{"time": 0, "color": [1, 1, 1, 1]},
                                                                     {"time": 1, "color": [0, 0, 1, 0]}]}}},
        {"type": "ParticleSystemRenderer", "sortMode": 1, "sortingOrder": 4}]})";
    auto roots = LoadSceneFromString(json, "sparks.scene.json");
    ASSERT_EQ(roots.size(), 1u);
    auto* ps = roots[0]->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->randomSeed(), 11u);
    EXPECT_FALSE(ps->main().loop);
    EXPECT_EQ(ps->main().startLifetime.mode, ParticleSystemCurveMode::TwoConstants);
    EXPECT_EQ(ps->main().startColor.color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(ps->main().simulationSpace, ParticleSystemSimulationSpace::World);
    // The curve ends at 3 and the multiplier is 2.
    EXPECT_FLOAT_EQ(ps->main().startSize.Evaluate(1), 6.f);
    EXPECT_EQ(ps->emission().bursts.size(), 1u);
    EXPECT_EQ(ps->emission().bursts[0].maxCount, 9);
    EXPECT_EQ(ps->shape().shapeType, ParticleSystemShapeType::Edge);
    // At time 0 the lower curve is 0 and the upper one 1; the second argument, 0.5, picks the
    // point halfway between them.
    EXPECT_FLOAT_EQ(ps->sizeOverLifetime().size.Evaluate(0, 0.5f), 0.5f);
    EXPECT_EQ(ps->colorOverLifetime().color.Evaluate(1), Color(0, 0, 1, 0));
    EXPECT_TRUE(ps->isStopped());  // playOnAwake off
    auto* renderer = roots[0]->GetComponent<ParticleSystemRenderer>();
    EXPECT_EQ(renderer->sortMode(), ParticleSystemSortMode::Distance);
    EXPECT_EQ(renderer->sortingOrder(), 4);
    // Adding a ParticleSystem brings a renderer with it, and the scene lists one too. The listed
    // one must configure the existing renderer, not add a second.
    EXPECT_EQ(roots[0]->GetComponents<ParticleSystemRenderer>().size(), 1u);

    // Saved and loaded again, it plays the same particles; the built-in material is left out of
    // the file and comes back.
    std::vector<std::string> warnings;
    const auto handler = Debug::AddThreadedHandler([&](const std::string& message, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(message);
    });
    const std::string saved = SaveSubtreeToString(roots[0]);
    // The handler refers to the local list above, so it is removed as soon as saving is done.
    Debug::RemoveHandler(handler);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    auto again = LoadSceneFromString(saved, "copy.scene.json");
    EXPECT_EQ(again[0]->GetComponent<ParticleSystemRenderer>()->sharedMaterial(),
              ParticleSystemRenderer::DefaultMaterial());
    auto* copy = again[0]->GetComponent<ParticleSystem>();
    ps->Simulate(1.5f);
    copy->Simulate(1.5f);
    ASSERT_EQ(ps->particleCount(), copy->particleCount());
    // More than the burst of 9 shows that the rate contributed as well: 4 a second for 1.5 s, less
    // the few whose 1 to 2 s lifetime has run out.
    ASSERT_GT(ps->particleCount(), 9);
    for (int i = 0; i < ps->particleCount(); ++i) {
        EXPECT_EQ(ps->particles()[i].position, copy->particles()[i].position);
        EXPECT_EQ(ps->particles()[i].lifetime, copy->particles()[i].lifetime);
    }
}

// Uses a short effect, 0.5 s of emission and 0.25 s of life, so that the clone can be seen both
// starting and finishing by itself.
TEST_F(Particles, AnInstantiatedEffectKeepsItsSettingsItsMaterialAndPlaysOnItsOwn) {
    auto glow = Material::Create(Shader::Find(Shader::kUnlitTransparent));
    ParticleSystem* original = Make([](ParticleSystem& p) {
        p.main().loop = false;
        p.main().duration = 0.5f;
        p.main().startLifetime = 0.25f;
        p.emission().bursts = {{0.f, 4, 4, 1, 0.01f}};
    });
    original->gameObject()->GetComponent<ParticleSystemRenderer>()->set_sharedMaterial(glow);
    auto* clone = Instantiate(original);
    ASSERT_NE(clone, nullptr);
    // The cloned system must not bring a second renderer beside the copied one.
    EXPECT_EQ(clone->gameObject()->GetComponents<ParticleSystemRenderer>().size(), 1u);
    EXPECT_EQ(clone->gameObject()->GetComponent<ParticleSystemRenderer>()->sharedMaterial(), glow);
    EXPECT_FALSE(clone->main().loop);
    EXPECT_TRUE(clone->isPlaying());
    Frames(2);
    EXPECT_GE(clone->particleCount(), 4);
    // Makes 1.24 s in total, well past the 0.75 s at which the last particle can still be alive.
    Frames(60);  // past the duration and the last lifetime
    EXPECT_TRUE(clone->isStopped());
    EXPECT_TRUE(original->isStopped());
}

// Each case holds one mistake. The error must name both the setting and the scene file, so that
// someone editing the data can find it.
TEST_F(Particles, BadSceneDataNamesTheSetting) {
    struct Case {
        const char* component;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"type": "ParticleSystem", "main": {"lifetime": 3}})", "unknown setting 'lifetime' of main"},
        {R"({"type": "ParticleSystem", "shape": {"shapeType": 6}})", "shapeType is"},
        {R"({"type": "ParticleSystem", "main": {"startSize": {"low": 1}}})", "a curve is"},
        {R"({"type": "ParticleSystem", "sizeOverLifetime": {"size": {"curve": [[0]]}}})", "a curve key"},
        {R"({"type": "ParticleSystem", "emission": {"bursts": [{"when": 1}]}})", "of a burst"},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"name": "Bad", "components": [)") + c.component + "]}";
        try {
            LoadSceneFromString(json, "bad.scene.json");
            // Reached only when the load did not throw, which is itself the failure.
            ADD_FAILURE() << "loaded " << c.component;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.scene.json"), std::string::npos) << e.what();
        }
    }
    // A load that throws part way must leave no half-built object in the scene.
    EXPECT_TRUE(Player::Current().sceneRoots().empty());
}

// Checks the order of a whole frame on a recording device. Sorting goes by order first, then by
// distance, and the canvas sits in that sequence at order 0 and distance 4, so the quads split
// into a draw before it and one after it.
TEST_F(Particles, TheFrameDrawsQuadsFarthestFirstBatchedByMaterialAndPlacedAmongCanvases) {
    NullDevice device;
    RenderDevice::SetCurrent(&device);
    Screen::set_width(320);
    Screen::set_height(240);
    auto camObject = GameObject::Create("Camera");
    auto* camera = camObject->AddComponent<Camera>();
    auto emitOne = [&](Vector3 at, int order, std::shared_ptr<Material> material) {
        ParticleSystem* ps = Make([](ParticleSystem& p) {
            p.emission().rateOverTime = 0.f;
            p.main().playOnAwake = false;
        });
        ps->transform()->set_position(at);
        auto* r = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
        r->set_sortingOrder(order);
        if (material) r->set_sharedMaterial(std::move(material));
        // Two particles on the same spot give each system 2 quads, so 8 vertices and 12 indices in
        // the counts below.
        ps->Emit(2);
        return ps;
    };
    auto glow = Material::Create(Shader::Find(Shader::kUnlitTransparent));
    emitOne({0, 0, 5}, 0, nullptr);
    emitOne({0, 0, 9}, 0, nullptr);   // farther: drawn first among order 0
    emitOne({0, 0, 7}, 0, glow);      // its own material: its own command
    emitOne({0, 0, 2}, 0, nullptr);   // nearer than the canvas plane: over the canvas
    emitOne({0, 0, 8}, 1, glow);      // a higher order: over the canvas, however far
    emitOne({0, 0, 3}, -1, nullptr);  // a lower order: under it, however near

    UIDrawList canvas;
    canvas.vertices.resize(4);
    canvas.indices = {0, 1, 2, 2, 3, 0};
    canvas.commands.push_back({});
    canvas.commands.back().indexCount = 6;
    // The batch carries the draw list, the camera, order 0 and plane distance 4. It points at the
    // local canvas, which must outlive the Render call below.
    SetCanvasSource([&](int, int, std::vector<CanvasBatch>& out) { out.push_back({&canvas, camera, 0, 4.f}); });
    FrameRenderer::Render(device, 320, 240);

    auto draws = device.CallsOf(RecordedCall::Kind::DrawUI);
    ASSERT_EQ(draws.size(), 3u);
    // A quad has 4 vertices, so this reads the first corner of the given quad.
    auto zOf = [](const RecordedCall* call, std::size_t quad) { return call->ui.vertices[quad * 4].position.z; };
    // Under the canvas: z 3 (order -1), then order 0 farthest first: 9, 7, 5 (two particles each).
    const auto& under = draws[0]->ui;
    // Four systems with 2 quads of 4 vertices each.
    ASSERT_EQ(under.vertices.size(), 32u);
    EXPECT_FLOAT_EQ(zOf(draws[0], 0), 3.f);
    EXPECT_FLOAT_EQ(zOf(draws[0], 2), 9.f);
    EXPECT_FLOAT_EQ(zOf(draws[0], 4), 7.f);
    EXPECT_FLOAT_EQ(zOf(draws[0], 6), 5.f);
    // Only neighbours in the sorted list share a command. The quads at 3 and 9 make 24 indices,
    // glow at 7 takes the next 12, and the one at 5 starts at 36 with a command of its own:
    // joining it to the first would draw it before 7.
    ASSERT_EQ(under.commands.size(), 3u);  // 3 and 9 share the default material
    EXPECT_EQ(under.commands[0].indexCount, 24u);
    EXPECT_EQ(under.commands[1].material, glow);
    EXPECT_EQ(under.commands[2].firstIndex, 36u);
    EXPECT_EQ(draws[1]->ui.vertices.size(), 4u);  // the canvas
    ASSERT_EQ(draws[2]->ui.vertices.size(), 16u);
    EXPECT_FLOAT_EQ(zOf(draws[2], 0), 2.f);
    EXPECT_FLOAT_EQ(zOf(draws[2], 2), 8.f);
    // Seen through the camera and hidden by nearer geometry.
    const auto& calls = device.calls();
    // Searches backwards for the last view set before the first draw. Comparing addresses gives
    // the call order only because the pointers in draws refer to entries of this same list.
    auto lastView = std::find_if(calls.rbegin(), calls.rend(), [&](const RecordedCall& c) {
        return c.kind == RecordedCall::Kind::SetView && &c < draws[0];
    });
    ASSERT_NE(lastView, calls.rend());
    EXPECT_TRUE(lastView->view.depthTestUI);
}

}  // namespace
