// Casts and contacts: nearest hits and normals of boxes (turned too) and spheres, sphere casts,
// layers and the collision matrix, 2D shapes, and trigger and collision events sent once per pair
// and fixed step, to both objects, with a handler that destroys its object mid-event.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_raycaster.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"

using namespace engine;

namespace {

// Records the messages its object receives, in order of arrival, as "Kind:OtherObject". Of the 2D
// messages only the stay is overridden, so a 2D enter or exit leaves no entry.
class Contacts : public Behaviour, public IPhysicsMessageHandler {
public:
    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c.gameObject()); }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c.gameObject()); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c.gameObject()); }
    void OnCollisionEnter(Collision& c) override { Note("CollisionEnter", c.gameObject); }
    void OnCollisionStay(Collision& c) override { Note("CollisionStay", c.gameObject); }
    void OnCollisionExit(Collision& c) override { Note("CollisionExit", c.gameObject); }
    void OnCollisionStay2D(Collision2D& c) override { Note("CollisionStay2D", c.gameObject); }
    std::vector<std::string> seen;
    bool destroySelfOnEnter = false;

private:
    void Note(const char* what, GameObject* other) {
        seen.push_back(std::string(what) + ":" + (other ? other->name() : "?"));
        // Destruction comes last, after the entry is stored, because it takes down the object that
        // owns this component and no member may be used afterwards.
        if (destroySelfOnEnter && std::string(what) == "TriggerEnter") Object::DestroyImmediate(gameObject());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        Player::ResetForTests();
        Physics::ResetForTests();
        // The fixed step equals the 0.02 s that Step() passes, so one Step() stands for one
        // physics step. The expected event lists count on this.
        Time::set_fixedDeltaTime(0.02f);
    }
    void TearDown() override {
        Player::ResetForTests();
        Physics::ResetForTests();
    }
    // Creates an object with one component of type C. The shared pointer goes into keep, so the
    // object outlives this call, and the caller gets a plain pointer that it does not own.
    template <class C>
    C* Make(const std::string& name, Vector3 at) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(at);
        keep.push_back(go);
        return go->AddComponent<C>();
    }
    void Step() { Player::Current().Step(0.02f); }
    // Released with the fixture, which is after TearDown has reset the player and the physics.
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(PhysicsTest, RaycastsFindTheNearestShapeWithItsNormal) {
    Make<BoxCollider>("Box", {0, 0, 10});
    Make<SphereCollider>("Ball", {0, 0, 5})->radius = 1;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ball");
    // The ball's centre is at 5 and its radius is 1, so its near side is at 4 and the normal there
    // points back at the ray.
    EXPECT_NEAR(hit.distance, 4, 1e-4);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4);
    // Past the ball, the box; its face at 9.5.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 2, 0}, {0, 0, 1}), hit) == false);
    // Starts at z 7, behind the ball, which ends at 6. The x of 0.4 is still inside the box's half
    // width of 0.5, and the distance is 9.5 - 7 = 2.5.
    ASSERT_TRUE(Physics::Raycast(Ray({0.4f, 0, 7}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Box");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4);
    // The limit of 3.5 ends the ray before the ball's near side at 4.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 3.5f));
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 2u);
    // RaycastAll returns the hits nearest first.
    EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsTest, TurnedBoxesAndSphereCasts) {
    BoxCollider* box = Make<BoxCollider>("Turned", {0, 0, 10});
    box->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
    RaycastHit hit;
    // The corner of a unit box turned 45 degrees stands sqrt(0.5) nearer.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(0.5f), 1e-3);
    // A ray that misses by 1.2 sideways is hit by a sphere of radius 1 swept along it.
    Make<SphereCollider>("Ball", {3, 0, 20})->radius = 0.5f;
    EXPECT_FALSE(Physics::Raycast(Ray({1.8f, 0, 0}, {0, 0, 1}), hit));
    // Radii 1 and 0.5 add up to 1.5, more than the 1.2 between ray and ball. The swept sphere
    // reaches in to x = 0.8 and so just clears the turned box, whose corner is at about 0.71; a
    // larger radius would hit the box first.
    ASSERT_TRUE(Physics::SphereCast(Ray({1.8f, 0, 0}, {0, 0, 1}), 1.0f, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ball");
}

TEST_F(PhysicsTest, LayerMasksTriggersAndMovesAfterTheStep) {
    SphereCollider* s = Make<SphereCollider>("Hidden", {0, 0, 5});
    s->gameObject()->set_layer(Physics::kIgnoreRaycastLayer);
    Physics::SyncTransforms();
    RaycastHit hit;
    // The default mask leaves this layer out; the next cast passes AllLayers and finds the same
    // sphere.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, INFINITY, Physics::AllLayers));
    s->gameObject()->set_layer(0);
    s->isTrigger = true;
    Physics::SyncTransforms();
    // The last argument leaves triggers out. The cast after the step omits it and hits the same
    // trigger, so triggers are included by default.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, INFINITY, Physics::AllLayers, false));
    // A move shows in casts from the next step on.
    s->transform()->set_position({0, 0, 8});
    Step();
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // The sphere has its default radius of 0.5, so its near side is at 8 - 0.5 = 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4);
    // The centres are 0.9 apart and the radii add up to 1, so the two spheres overlap.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 8.9f}, 0.5f).size(), 1u);
}

TEST_F(PhysicsTest, TriggerEventsComeOncePerPairAndStepToBothObjects) {
    SphereCollider* zone = Make<SphereCollider>("Zone", {0, 0, 0});
    zone->isTrigger = true;
    auto* zoneLog = zone->gameObject()->AddComponent<Contacts>();
    SphereCollider* mover = Make<SphereCollider>("Mover", {5, 0, 0});
    mover->gameObject()->AddComponent<Rigidbody>();
    // Two colliders on the mover's object: still one pair each with the zone.
    auto* moverLog = mover->gameObject()->AddComponent<Contacts>();
    Step();
    EXPECT_TRUE(zoneLog->seen.empty());
    mover->transform()->set_position({0.5f, 0, 0});
    // At 0.5 apart the spheres overlap: this step sends the enter and the next one the stay. After
    // the move back to 5, the third step sends the exit and the fourth nothing.
    Step();
    Step();
    mover->transform()->set_position({5, 0, 0});
    Step();
    Step();
    EXPECT_EQ(zoneLog->seen,
              (std::vector<std::string>{"TriggerEnter:Mover", "TriggerStay:Mover", "TriggerExit:Mover"}));
    EXPECT_EQ(moverLog->seen, (std::vector<std::string>{"TriggerEnter:Zone", "TriggerStay:Zone", "TriggerExit:Zone"}));
}

TEST_F(PhysicsTest, CollisionsNeedABodyAndRespectTheLayerMatrix) {
    BoxCollider* a = Make<BoxCollider>("A", {0, 0, 0});
    // Unit boxes 0.9 apart overlap by 0.1, so only the missing body keeps the first step silent.
    BoxCollider* b = Make<BoxCollider>("B", {0.9f, 0, 0});
    auto* log = a->gameObject()->AddComponent<Contacts>();
    Step();
    EXPECT_TRUE(log->seen.empty());  // neither carries a body
    // A body on one side is enough, and the object without one is told as well: the log belongs to
    // A.
    b->gameObject()->AddComponent<Rigidbody>();
    Step();
    EXPECT_EQ(log->seen, (std::vector<std::string>{"CollisionEnter:B"}));
    b->gameObject()->set_layer(8);
    Physics::IgnoreLayerCollision(0, 8);
    // Set as (0, 8) and read as (8, 0): the order of the layers does not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    Step();
    // Ignoring a pair that is already touching ends the contact with an exit.
    EXPECT_EQ(log->seen.back(), "CollisionExit:B");
}

TEST_F(PhysicsTest, TwoDShapesTouchInThePlaneWhateverTheirDepth) {
    BoxCollider2D* floor = Make<BoxCollider2D>("Floor", {0, 0, 3});
    floor->size = {10, 1};
    // The floor's top is at 0.5 and the ball's bottom at 0.9 - 0.5 = 0.4, so they overlap in the
    // plane although their z differs by 7.
    CircleCollider2D* ball = Make<CircleCollider2D>("Ball", {0, 0.9f, -4});
    ball->gameObject()->AddComponent<Rigidbody2D>();
    auto* log = floor->gameObject()->AddComponent<Contacts>();
    Step();
    Step();
    Step();
    // Three steps give two entries, because the first is the enter, which Contacts does not record
    // in 2D.
    EXPECT_EQ(log->seen, (std::vector<std::string>{"CollisionStay2D:Ball", "CollisionStay2D:Ball"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics2D::Raycast({0, 5}, {0, -1}, hit));
    // Coming down from y = 5, the ray meets the ball's top at 1.4 before the floor's at 0.5.
    EXPECT_EQ(hit.gameObject()->name(), "Ball");
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0})->gameObject()->name(), "Floor");
}

TEST_F(PhysicsTest, AHandlerDestroyingItsObjectMidEventStopsItsEventsOnly) {
    SphereCollider* zone = Make<SphereCollider>("Zone", {0, 0, 0});
    zone->isTrigger = true;
    auto* zoneLog = zone->gameObject()->AddComponent<Contacts>();
    SphereCollider* mover = Make<SphereCollider>("Mover", {0.5f, 0, 0});
    mover->gameObject()->AddComponent<Rigidbody>();
    auto* moverLog = mover->gameObject()->AddComponent<Contacts>();
    moverLog->destroySelfOnEnter = true;
    // The mover destroys itself during this step, so moverLog is not read from here on.
    Step();
    Step();
    Step();
    // The mover saw its enter once; the zone hears nothing from a partner already gone (at most
    // the enter, had its turn come first), and no stay or exit follows.
    EXPECT_LE(zoneLog->seen.size(), 1u);
    for (const auto& s : zoneLog->seen) EXPECT_EQ(s, "TriggerEnter:Mover");
    RaycastHit hit;
    // The ray comes down through the place where the mover stood. The zone's edge also lies at x =
    // 0.5, so triggers are left out; a hit could then only come from the mover's collider.
    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 5, 0}, {0, -1, 0}), hit, INFINITY, Physics::AllLayers, false));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, PhysicsRaycastersLetTheEventSystemHitColliders) {
    // Fixes the screen size that the pointer positions below refer to: (400, 300) is the centre of
    // 800x600.
    engine::Screen::SetResolution(800, 600, false);
    auto camGo = GameObject::Create("Camera");
    keep.push_back(camGo);
    camGo->transform()->set_position({0, 0, -10});
    camGo->AddComponent<Camera>();
    auto* raycaster3 = camGo->AddComponent<PhysicsRaycaster>();
    auto* raycaster2 = camGo->AddComponent<Physics2DRaycaster>();
    auto esGo = GameObject::Create("EventSystem");
    keep.push_back(esGo);
    auto* es = esGo->AddComponent<ui::EventSystem>();
    Make<BoxCollider>("Crate", {0, 0, 0});
    Make<CircleCollider2D>("Coin", {0, 0, 5});
    // The raycasters are called directly, with no step before them, so the new positions are
    // synced by hand.
    Physics::SyncTransforms();
    ui::PointerEventData data(es);
    data.position = {400, 300};  // the middle of the screen: straight ahead
    std::vector<ui::RaycastResult> hits;
    raycaster3->Raycast(data, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "Crate");
    EXPECT_NEAR(hits[0].worldPosition.z, -0.5f, 1e-3);  // the crate's near face
    hits.clear();
    raycaster2->Raycast(data, hits);
    // The crate stands in front of the coin but does not hide it, since this raycaster sees 2D
    // shapes only.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "Coin");
    data.position = {5, 5};  // a corner: nothing there
    hits.clear();
    // Goes through the event system instead of a single raycaster, so an empty list means that
    // neither the 3D nor the 2D one found anything.
    es->RaycastAll(data, hits);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
