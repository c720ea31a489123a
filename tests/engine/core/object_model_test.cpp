/*
 * Checks object lifetime, component lookup and scene search by driving a player and comparing what
 * callbacks, references and queries report. Recorder components write into one shared event list
 * and Take() empties it, so tests that compare events call it once after set-up and again after
 * the action under check. Player::Current().Step() runs one frame, and deferred destruction takes
 * effect inside it. Tests own their GameObjects through shared_ptr, while Ref tells whether the
 * engine still counts the target as alive.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "test_support.h"

using namespace engine;
using namespace enginetest;
using Strings = std::vector<std::string>;

TEST(ObjectModel, DeferredDestroyKeepsObjectUntilEndOfFrameThenRefReadsNull) {
    auto go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<GameObject> goRef(go);
    Ref<Recorder> rRef(r);
    // Drops the Awake and OnEnable entries logged while the component was added, so the list
    // compared later begins at the Destroy call.
    Take();
    Object::Destroy(go.get());
    EXPECT_TRUE(goRef);
    EXPECT_TRUE(go->alive());
    EXPECT_TRUE(Take().empty());
    // The marked object still gets its whole frame: Start, Update and LateUpdate run first, and
    // OnDisable and OnDestroy follow at the end.
    Player::Current().Step(0.01f);
    // Destroyed before its Start ran; Awake had run, so OnDestroy does.
    EXPECT_EQ(Take(), (Strings{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(rRef);
    EXPECT_EQ(goRef.get(), nullptr);
    EXPECT_FALSE(go->alive());  // still held by this shared_ptr, yet destroyed
    EXPECT_TRUE(Player::Current().sceneRoots().empty());
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST(ObjectModel, DestroyImmediateRemovesAtOnceWithSubtreeAndCallbacks) {
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Recorder>()->label = "p";
    child->AddComponent<Recorder>()->label = "c";
    Ref<GameObject> childRef(child);
    Take();
    Object::DestroyImmediate(parent.get());
    // OnDisable reaches the whole subtree before the first OnDestroy, and within each pass the
    // parent comes before the child.
    EXPECT_EQ(Take(), (Strings{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    // The child was never passed to DestroyImmediate and is still held by a shared_ptr here; it
    // reads null because its parent took it along.
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Player::Current().sceneRoots().empty());
    // A further frame must not deliver the callbacks a second time.
    Player::Current().Step(0.01f);
    EXPECT_TRUE(Take().empty());
}

TEST(ObjectModel, DestroyingAComponentLeavesTheObject) {
    auto go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Take();
    Object::Destroy(r);
    // Until the frame ends, a component marked for destruction is still found by lookups.
    EXPECT_EQ(go->GetComponent<Recorder>(), r);
    Player::Current().Step(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(go->alive());
    // The one component left is the Transform.
    EXPECT_EQ(go->components().size(), 1u);
}

TEST(ObjectModel, TransformCannotBeDestroyedAlone) {
    LogCapture log;
    auto go = GameObject::Create("a");
    // The request is refused with one logged error, since a GameObject keeps its Transform for as
    // long as it lives.
    Object::DestroyImmediate(go->transform());
    EXPECT_TRUE(go->transform()->alive());
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(ObjectModel, DelayedDestroyWaitsForScaledTime) {
    auto go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Object::Destroy(go.get(), 1.0f);
    // Each 0.5 s step now adds 0.25 s of scaled time. Three steps reach 0.75 s, short of the 1 s
    // delay, and the fourth reaches 1.0 s and destroys the object.
    Time::set_timeScale(0.5f);
    for (int i = 0; i < 3; ++i) Player::Current().Step(0.5f);
    EXPECT_TRUE(ref);
    Player::Current().Step(0.5f);
    EXPECT_FALSE(ref);
}

TEST(ObjectModel, RefComparesByTargetAndConvertsToBase) {
    auto go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> a(r);
    Ref<Behaviour> b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.get(), r);
    // An empty Ref equals nullptr but not a Ref with a live target.
    EXPECT_FALSE(Ref<Recorder>() == a);
    EXPECT_TRUE(Ref<Recorder>() == nullptr);
    EXPECT_NE(go->GetInstanceID(), r->GetInstanceID());
}

TEST(ObjectModel, RemovalsCountEveryDestroyedOrFreedObject) {
    auto kept = GameObject::Create("kept");
    auto gone = GameObject::Create("gone");
    auto dropped = GameObject::Create("dropped");
    const auto before = Object::removals();
    Object::Destroy(gone.get());
    EXPECT_EQ(Object::removals(), before);  // marked only: still alive to the end of the frame
    Player::Current().Step(0.01f);
    const auto afterDestroy = Object::removals();
    EXPECT_GT(afterDestroy, before);
    Object::DestroyImmediate(dropped.get());
    // The test still holds `dropped`, so this rise comes from the destruction alone. Releasing the
    // pointer afterwards lets the freeing show up as a separate rise.
    const auto afterImmediate = Object::removals();
    EXPECT_GT(afterImmediate, afterDestroy);
    dropped.reset();
    Player::Current().Step(0.01f);
    EXPECT_GT(Object::removals(), afterImmediate);  // freed by now as well: counted again
    const auto quiet = Object::removals();
    // Changing a transform and running a frame must leave the counter still, so that an unchanged
    // value can be read as nothing having gone away.
    kept->transform()->set_localPosition({1, 2, 3});
    Player::Current().Step(0.01f);
    EXPECT_EQ(Object::removals(), quiet);
}

TEST(ObjectModel, GetComponentVariants) {
    auto root = GameObject::Create("root");
    auto mid = GameObject::Create("mid");
    auto leaf = GameObject::Create("leaf");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    // Only leaf and root carry a Recorder. A search from mid therefore has to travel, down to leaf
    // or up to root, while searches from root and leaf must find their own component first.
    auto* leafRec = leaf->AddComponent<Recorder>();
    auto* rootRec = root->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rootRec);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), leafRec);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), leafRec);
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), rootRec);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
    // Searches through children skip inactive objects unless true is passed, so the count drops
    // from 2 to 1 and returns to 2 with the flag.
    leaf->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(mid->GetComponent<Transform>(), mid->transform());
    EXPECT_EQ(root->GetComponents<Component>().size(), 2u);  // Transform first, then the Recorder
    EXPECT_EQ(root->components().front().get(), root->transform());
}

TEST(ObjectModel, ComponentsByRegisteredName) {
    // Creation by name depends on this registration, and naming the base is what lets a lookup for
    // "Behaviour" match a Recorder.
    TypeRegistry::Instance().Register<Recorder>("Test.Recorder").base<Behaviour>();
    auto go = GameObject::Create("a");
    auto* c = go->AddComponent("Test.Recorder");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<Recorder*>(c), nullptr);
    EXPECT_EQ(go->GetComponent("Test.Recorder"), c);
    EXPECT_EQ(go->GetComponent("Behaviour"), c);  // by a registered base
    EXPECT_EQ(go->GetComponent("Transform"), go->transform());
    EXPECT_EQ(go->GetComponent("Nope"), nullptr);
    // Opened only now, so the single error counted below belongs to AddComponent with an unknown
    // name, which also returns null.
    LogCapture log;
    EXPECT_EQ(go->AddComponent("Nope"), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(TypeRegistry::Instance().TypeOf(*c)->name, "Test.Recorder");
}

TEST(ObjectModel, FindByNameAndPathSkipsInactive) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    auto c = GameObject::Create("c");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    // A bare name matches at any depth, whereas a name with slashes is read as a path. The leading
    // slash in "/a/b" is optional.
    EXPECT_EQ(GameObject::Find("c"), c.get());
    EXPECT_EQ(GameObject::Find("a/b/c"), c.get());
    EXPECT_EQ(GameObject::Find("/a/b"), b.get());
    EXPECT_EQ(GameObject::Find("b/c"), nullptr);  // a path starts at a root
    // Transform::Find takes a path relative to the transform it is called on, so the same "b/c"
    // succeeds from a.
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
    // Switching off b hides c as well, although c itself was not deactivated.
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    EXPECT_EQ(GameObject::Find("a/b/c"), nullptr);
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform());  // transforms find inactive ones
    EXPECT_EQ(a->transform()->Find("x"), nullptr);
}

TEST(ObjectModel, FindByTagVisitsActiveObjectsInHierarchyOrder) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    auto c = GameObject::Create("c");
    b->transform()->SetParent(a->transform());
    // Since b sits under a, hierarchy order is a, b, c: a root's children come before the next
    // root.
    for (auto* go : {a.get(), b.get(), c.get()}) go->set_tag("UICamera");
    EXPECT_EQ(GameObject::FindWithTag("UICamera"), a.get());
    // Deactivating a also takes its child b out of the search, which leaves c as the first active
    // match.
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("UICamera"), c.get());
    a->SetActive(true);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("UICamera"), (std::vector<GameObject*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(GameObject::FindWithTag("None"), nullptr);
}

TEST(ObjectModel, DontDestroyOnLoadMarksTheRoot) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    auto* r = b->AddComponent<Recorder>();
    // The call gets a component on the child b, yet the mark must land on a, the root above it.
    DontDestroyOnLoad(r);
    EXPECT_TRUE(a->isDontDestroyOnLoad());
}

TEST(ObjectModel, ComponentSharesNameAndTagWithItsObject) {
    auto go = GameObject::Create("a");
    go->set_tag("Player");
    auto* r = go->AddComponent<Recorder>();
    EXPECT_EQ(r->name(), "a");
    // A component has no name of its own, so renaming through it renames the GameObject.
    r->set_name("b");
    EXPECT_EQ(go->name(), "b");
    EXPECT_TRUE(r->CompareTag("Player"));
    EXPECT_EQ(r->gameObject(), go.get());
    EXPECT_EQ(r->transform(), go->transform());
}

// Destroys its own object during Update; the loop must go on over freed slots.
class SelfDestroyer : public Behaviour {
public:
    void Update() override { Object::DestroyImmediate(gameObject()); }
};

TEST(ObjectModel, ImmediateSelfDestroyInsideUpdateIsSafe) {
    auto a = GameObject::Create("a");
    a->AddComponent<SelfDestroyer>();
    auto b = GameObject::Create("b");
    b->AddComponent<Recorder>();
    // Gives up the test's own share, so that no pointer held here keeps the object in memory while
    // it destroys itself inside Update.
    a.reset();
    Take();
    Player::Current().Step(0.01f);
    Player::Current().Step(0.01f);
    auto ev = Take();
    // Two frames give b exactly two updates: it is neither skipped nor run twice when a disappears
    // from in front of it.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r.Update"), 2);
    EXPECT_EQ(Player::Current().sceneRoots().size(), 1u);
}
