/*
 * Tests copying live object trees and building new ones from parsed templates. Tree sets up a
 * small hierarchy whose Movers point inside and outside it, and the clone tests compare the copied
 * pointers with the objects they should name. speedSeenInAwake shows the order of field copying
 * and Awake. The template test also checks that a build error names its file and field.
 */
#include "engine/data/instantiate.h"

#include <gtest/gtest.h>

#include "data_fixtures.h"
#include "engine/core/player.h"
#include "engine/data/scene_io.h"

using namespace engine;
using namespace datatest;

namespace {
// Both children are called Item, so remapping by name could pick a where b is meant. The shared
// pointers keep the objects in memory for as long as the Tree lives.
struct Tree {
    std::shared_ptr<GameObject> root = GameObject::Create("Root");
    std::shared_ptr<GameObject> a = GameObject::Create("Item");
    std::shared_ptr<GameObject> b = GameObject::Create("Item");
    std::shared_ptr<GameObject> outside = GameObject::Create("Outside");
    Mover* rootMover;
    Mover* bMover;
    Tree() {
        RegisterTypes();
        a->transform()->SetParent(root->transform());
        b->transform()->SetParent(root->transform());
        root->transform()->set_localPosition({5, 0, 0});
        b->transform()->set_localPosition({0, 1, 0});
        rootMover = root->AddComponent<Mover>();
        bMover = b->AddComponent<Mover>();
        rootMover->speed = 3;
        rootMover->target = Ref<GameObject>(b.get());        // inside: remapped
        rootMover->anchor = Ref<Transform>(a->transform());  // inside, a component
        rootMover->buddy = Ref<Behaviour>(bMover);           // inside, a behaviour
        bMover->target = Ref<GameObject>(outside.get());     // outside: kept
        bMover->buddy = Ref<Behaviour>(rootMover);           // back up to the root: remapped
    }
};
}  // namespace

TEST(Instantiate, CloneRemapsReferencesInsideAndKeepsOutsideOnes) {
    Tree t;
    GameObject* clone = Instantiate(t.root.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Root(Clone)");
    EXPECT_NE(clone, t.root.get());
    ASSERT_EQ(clone->transform()->childCount(), 2);
    GameObject* ca = clone->transform()->GetChild(0)->gameObject();
    GameObject* cb = clone->transform()->GetChild(1)->gameObject();
    auto* cm = clone->GetComponent<Mover>();
    auto* cbm = cb->GetComponent<Mover>();
    ASSERT_NE(cm, nullptr);
    ASSERT_NE(cbm, nullptr);
    EXPECT_EQ(cm->speed, 3);
    // The original's speed was set after AddComponent, but the clone has its fields before its own
    // Awake runs.
    EXPECT_EQ(cm->speedSeenInAwake, 3);
    EXPECT_EQ(cm->target.get(), cb);  // the second "Item", not the first
    EXPECT_EQ(cm->anchor.get(), ca->transform());
    EXPECT_EQ(cm->buddy.get(), cbm);
    EXPECT_EQ(cbm->target.get(), t.outside.get());
    EXPECT_EQ(cbm->buddy.get(), cm);
    // The original is untouched.
    EXPECT_EQ(t.rootMover->target.get(), t.b.get());
    EXPECT_EQ(t.bMover->buddy.get(), t.rootMover);
    // A root clone takes the original's world pose.
    EXPECT_EQ(clone->transform()->position(), (Vector3{5, 0, 0}));
    // Root's (5, 0, 0) plus the child's local (0, 1, 0).
    EXPECT_EQ(cb->transform()->position(), (Vector3{5, 1, 0}));
}

TEST(Instantiate, UnderAParentKeepsLocalValuesAndComponentCloneReturnsTheMatchingComponent) {
    Tree t;
    auto holder = GameObject::Create("Holder");
    holder->transform()->set_localPosition({0, 0, 10});
    // Cloning a component copies its game object and returns the matching component of the copy.
    Mover* m = Instantiate(t.bMover, holder->transform());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, t.bMover);
    EXPECT_EQ(m->gameObject()->transform()->parent(), holder->transform());
    EXPECT_EQ(m->gameObject()->transform()->localPosition(), (Vector3{0, 1, 0}));
    // The local (0, 1, 0) is kept and the holder adds (0, 0, 10); the original's world position
    // (5, 1, 0) is not carried over.
    EXPECT_EQ(m->gameObject()->transform()->position(), (Vector3{0, 1, 10}));
    // The clone of b alone: its reference to the root now points outside, so it is kept.
    EXPECT_EQ(m->buddy.get(), t.rootMover);
}

TEST(Instantiate, InactiveOriginalGivesInactiveCloneWithoutAwake) {
    Tree t;
    t.root->SetActive(false);
    GameObject* clone = Instantiate(t.root.get());
    EXPECT_FALSE(clone->activeSelf());
    EXPECT_EQ(clone->GetComponent<Mover>()->speedSeenInAwake, -1);
    // Awake was put off, not skipped: activation runs it and it sees the copied 3.
    clone->SetActive(true);
    EXPECT_EQ(clone->GetComponent<Mover>()->speedSeenInAwake, 3);
}

TEST(Instantiate, DestroyedOriginalIsAScriptError) {
    Tree t;
    // t.root still owns the object, so the pointer stays valid and the error comes from the
    // destroyed state.
    Object::DestroyImmediate(t.root.get());
    EXPECT_THROW(Instantiate(t.root.get()), ScriptError);
}

TEST(Instantiate, TemplateBuildsFreshObjectsEachTimeAndReportsErrors) {
    RegisterTypes();
    auto tmpl = ParsedTemplate::Parse(
        R"({"name": "Coin", "components": [{"type": "Test.Mover", "speed": 2, "target": {"ref": "Coin/Glow"}}],
            "children": [{"name": "Glow"}]})",
        "coin.prefab.json");
    auto parent = GameObject::Create("Parent");
    GameObject* first = Instantiate(tmpl, parent->transform());
    GameObject* second = Instantiate(tmpl);
    EXPECT_EQ(first->name(), "Coin(Clone)");
    EXPECT_EQ(first->transform()->parent(), parent->transform());
    // The path Coin/Glow uses the name in the text, although the built root is called Coin(Clone).
    // Each build resolves it to its own child.
    EXPECT_EQ(first->GetComponent<Mover>()->target.get(), first->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(second->GetComponent<Mover>()->target.get(), second->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(first->GetComponent<Mover>()->speedSeenInAwake, 2);

    // A template must have an object at the top, so this already fails in Parse.
    EXPECT_THROW(ParsedTemplate::Parse("[1, 2]", "list.prefab.json"), SceneFormatError);
    // Parse accepts this text; the wrong value for speed is noticed only when the component is
    // built, and the error still carries the file name given to Parse.
    auto bad =
        ParsedTemplate::Parse(R"({"name": "X", "components": [{"type": "Test.Mover", "speed": []}]})", "x.prefab.json");
    try {
        Instantiate(bad, parent->transform());
        ADD_FAILURE();
    } catch (const SceneFormatError& e) {
        EXPECT_EQ(e.file(), "x.prefab.json");
        EXPECT_EQ(e.field(), "X.components[0].speed");
    }
    EXPECT_EQ(parent->transform()->childCount(), 1);  // the failed build left nothing
    GameObject* fromText = InstantiateFromText(R"({"name": "Plain"})", "plain.prefab.json", parent->transform());
    EXPECT_EQ(fromText->name(), "Plain(Clone)");
}
