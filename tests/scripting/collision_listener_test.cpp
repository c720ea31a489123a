// Trigger and collision events reaching script delegates through CollisionTriggerUtility: each
// event once, stays on every fixed step, (own object, other object) as the arguments.
#include "scripting/collision_trigger_utility.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "script_ui_fixture.h"

using engine::GameObject;

namespace {

// Runs physics at a fixed step of 0.02, the same length the tests pass to Frame, so each Frame
// call stands for one physics step and the expected logs can be counted frame by frame.
class CollisionListenerTest : public script_ui::ScriptUiFixture {
protected:
    void SetUp() override {
        ScriptUiFixture::SetUp();
        engine::Physics::ResetForTests();
        engine::Time::set_fixedDeltaTime(0.02f);
    }
    void TearDown() override {
        ScriptUiFixture::TearDown();
        engine::Physics::ResetForTests();
    }
    // The returned pointer is borrowed: keep shares ownership, so it stays valid until the fixture
    // itself is destroyed, after TearDown.
    GameObject* Make(const std::string& name, engine::Vector3 at) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(at);
        keep.push_back(go);
        return go.get();
    }
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(CollisionListenerTest, TriggerSlotsGetEachEventOnceWithBothObjects) {
    GameObject* zone = Make("Zone", {0, 0, 0});
    // Only the zone is a trigger and only the mover carries a Rigidbody; the listener sits on the
    // zone, so "me" is Zone and "it" is Mover.
    zone->AddComponent<engine::SphereCollider>()->isTrigger = true;
    GameObject* mover = Make("Mover", {5, 0, 0});
    mover->AddComponent<engine::SphereCollider>();
    mover->AddComponent<engine::Rigidbody>();
    SetGlobal("zone", zone->transform());
    Run(R"(
        log = {}
        local u = CollisionTriggerUtility.Get(zone)
        local function rec(tag)
            return CollisionTriggerUtility.VoidDelegate(function(me, it) log[#log + 1] = tag .. ":" .. me.name .. ">" .. it.name end)
        end
        u.onTriggerEnter = rec("enter")
        u.onTriggerStay = rec("stay")
        u.onTriggerExit = rec("exit")
        same = u == CollisionTriggerUtility.Get(zone)
    )");
    EXPECT_TRUE(Global<bool>("same"));
    // The spheres are still five units apart, so this frame must log nothing. The next three
    // overlap and give one enter and two stays.
    Frame(0.02f);
    mover->transform()->set_position({0.5f, 0, 0});
    Frame(0.02f);
    Frame(0.02f);
    Frame(0.02f);
    mover->transform()->set_position({5, 0, 0});
    Frame(0.02f);
    // One more frame after the exit shows that it is not repeated.
    Frame(0.02f);
    EXPECT_EQ(ScriptLog(), "enter:Zone>Mover stay:Zone>Mover stay:Zone>Mover exit:Zone>Mover");
}

TEST_F(CollisionListenerTest, Resting2DBodiesCallTheStaySlotOnEveryStep) {
    GameObject* floor = Make("Floor", {0, 0, 0});
    floor->AddComponent<engine::BoxCollider2D>()->size = {10, 1};
    // The floor is one unit high around y 0, so its top is at 0.5; the box centred at 0.95 touches
    // it from the first step.
    GameObject* box = Make("Box", {0, 0.95f, 0});
    box->AddComponent<engine::BoxCollider2D>();
    box->AddComponent<engine::Rigidbody2D>();
    SetGlobal("box", box->transform());
    Run(R"(
        log = {}
        CollisionTriggerUtility.Get(box).onCollisionStay2D =
            CollisionTriggerUtility.VoidDelegate(function(me, it) log[#log + 1] = me.name .. ">" .. it.name end)
    )");
    // Only the stay slot is filled, so the enter leaves no entry: four steps give three lines.
    for (int i = 0; i < 4; ++i) Frame(0.02f);
    EXPECT_EQ(ScriptLog(), "Box>Floor Box>Floor Box>Floor");  // the first step is the enter
}

}  // namespace
