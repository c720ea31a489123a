/*
 * Tests loading scene text into live objects and saving object trees back to text. The kScene
 * sample covers references, assets and inactive objects; the loading tests check the built tree
 * and the player's list of roots, and a table of broken inputs checks the reported file, field and
 * problem. The saving tests read back what was written and compare.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data_fixtures.h"
#include "engine/core/player.h"
#include "engine/data/scene_io.h"

using namespace engine;
using namespace datatest;

namespace {
// Root's Mover refers to a child and to Other before either has been described, so references can
// be resolved only once their targets are built. Item[1] counts from 0 among siblings of the same
// name, and a plain Item means the first.
const char* kScene = R"({
  "roots": [
    {"name": "Root", "layer": 5, "tag": "Hall",
     "components": [
       {"type": "Transform", "localPosition": [1, 2, 3]},
       {"type": "Test.Mover", "speed": 4, "dir": [0, 1, 0], "tint": [1, 0, 0], "label": "go",
        "target": {"ref": "Root/Item[1]"}, "anchor": {"ref": "Root/Item"},
        "buddy": {"ref": "Other", "component": "Test.Mover"},
        "sprite": {"archive": "hall", "asset": "ui/logo.png"}}],
     "children": [
       {"name": "Item"},
       {"name": "Item", "active": false, "components": [{"type": "Test.Mover", "speed": 9}]}]},
    {"name": "Other", "components": [{"type": "Test.Mover", "enabled": false}]}
  ]})";

// Loaded roots join the process-wide player: each test starts from an empty one.
class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override { Player::ResetForTests(); }
    // The second reset keeps loaded roots from leaking into later suites that use the same player.
    void TearDown() override { Player::ResetForTests(); }
};
}  // namespace

TEST_F(SceneLoading, BuildsObjectsComponentsFieldsAndReferences) {
    RegisterTypes();
    FakeResolver resolver;
    auto roots = LoadSceneFromString(kScene, "first.scene.json", &resolver);
    ASSERT_EQ(roots.size(), 2u);
    GameObject* root = roots[0];
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->tag(), "Hall");
    EXPECT_EQ(root->transform()->localPosition(), (Vector3{1, 2, 3}));
    auto* m = root->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->speed, 4);
    EXPECT_EQ(m->speedSeenInAwake, 4);  // fields are in place before Awake
    EXPECT_EQ(m->dir, (Vector3{0, 1, 0}));
    // Three numbers are enough for a colour; alpha becomes 1.
    EXPECT_EQ(m->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(m->label, "go");
    GameObject* second = root->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(m->target.get(), second);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(second->GetComponent<Mover>()->speedSeenInAwake, -1);  // inactive: no Awake yet
    EXPECT_EQ(m->anchor.get(), root->transform()->GetChild(0));      // object reference to a Transform field
    // With a component key the reference names a component on the object at that path, not the
    // object.
    EXPECT_EQ(m->buddy.get(), roots[1]->GetComponent<Mover>());
    // enabled is registered on Behaviour, and the scene text can set it like a field of Mover
    // itself.
    EXPECT_FALSE(m->buddy->enabled());
    EXPECT_EQ(m->sprite.get(), resolver.logo.get());
    EXPECT_EQ(Player::Current().sceneRoots().size(), 2u);
}

TEST_F(SceneLoading, MissingAssetsLoadAsNullWithAWarning) {
    RegisterTypes();
    Warnings w;
    // The text has no roots array: a single object at the top is loaded as the one root. With no
    // resolver the asset cannot be found, but the load goes on.
    auto roots = LoadSceneFromString(
        R"({"name": "A", "components": [{"type": "Test.Mover", "sprite": {"archive": "x", "asset": "y.png"}}]})",
        "t.json", nullptr);
    EXPECT_EQ(roots[0]->GetComponent<Mover>()->sprite.get(), nullptr);
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_NE(w.lines[0].find("x/y.png"), std::string::npos);
}

TEST_F(SceneLoading, MalformedFilesNameTheFileAndTheFieldAndLeaveNothing) {
    RegisterTypes();
    // field is the exact path reported, problem a piece of the message.
    struct Case {
        const char* json;
        const char* field;
        const char* problem;
    };
    // In a path, slashes join object names, while dots and indexes lead into the keys, as in
    // A/B.components[0].target.ref. Bad JSON has no path, and 1E400, too large for a double,
    // counts as bad JSON. In the roots[1] case the valid A comes first and must not stay behind.
    // The last case asks for index 1 where index 0 is the only Mover.
    const Case cases[] = {
        {R"({"name": "A", )", "", "invalid JSON"},
        {R"({"name": "A", "layer": 1E400})", "", "invalid JSON"},
        {R"({"name": 3})", "name", "expected string, got integer"},
        {R"({"roots": {}})", "roots", "expected an array"},
        {R"({"roots": [{"name": "A"}, 7]})", "roots[1]", "expected an object, got integer"},
        {R"({"name": "A", "colour": 1})", "A.colour", "unknown key"},
        {R"({"name": "A", "active": "yes"})", "A.active", "expected bool"},
        {R"({"name": "A", "layer": 40})", "A.layer", "0..31"},
        {R"({"name": "A", "components": {}})", "A.components", "expected an array"},
        {R"({"name": "A", "components": [{"speed": 1}]})", "A.components[0].type", "missing"},
        {R"({"name": "A", "components": [{"type": "Nope"}]})", "A.components[0].type", "unknown type 'Nope'"},
        {R"({"name": "A", "components": [{"type": "GameObject"}]})", "A.components[0].type", "not a component type"},
        {R"({"name": "A", "components": [{"type": "Test.Mover", "sped": 1}]})", "A.components[0].sped",
         "unknown field of Test.Mover"},
        {R"({"name": "A", "components": [{"type": "Test.Mover", "speed": "fast"}]})", "A.components[0].speed",
         "expected integer, got string"},
        {R"({"name": "A", "components": [{"type": "Test.Mover", "dir": [1]}]})", "A.components[0].dir",
         "expected Vector3"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Test.Mover", "target": {"ref": "A/C"}}]}]})",
         "A/B.components[0].target.ref", "no object at path 'A/C'"},
        {R"({"name": "A", "components": [{"type": "Test.Mover", "buddy": {"ref": "A", "component": "Test.Mover", "index": 1}}]})",
         "A.components[0].buddy.component", "no component 'Test.Mover' at index 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            LoadSceneFromString(c.json, "bad.scene.json");
            ADD_FAILURE() << "no error";
        } catch (const SceneFormatError& e) {
            EXPECT_EQ(e.file(), "bad.scene.json");
            EXPECT_EQ(e.field(), c.field);
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            // rfind with position 0 tests for a prefix: the message starts with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("bad.scene.json: ", 0), 0u) << e.what();
        }
        // Checked after each case, since a failed load must not leave part of a scene in the
        // player.
        EXPECT_TRUE(Player::Current().sceneRoots().empty());
    }
}

TEST_F(SceneLoading, FilesLoadAndUnreadableOnesFailClearly) {
    RegisterTypes();
    auto dir = std::filesystem::path(testing::TempDir()) / ("scene_files_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "one.scene.json") << R"({"roots": [{"name": "Only"}]})"; }
    auto roots = LoadScene(dir / "one.scene.json");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name(), "Only");
    try {
        // A file that cannot be read raises the same error type as one with malformed content.
        LoadScene(dir / "missing.scene.json");
        ADD_FAILURE();
    } catch (const SceneFormatError& e) {
        EXPECT_NE(e.file().find("missing.scene.json"), std::string::npos);
    }
}

TEST(SceneSaving, RoundTripKeepsFieldsReferencesAndAssets) {
    RegisterTypes();
    FakeResolver resolver;
    auto roots = LoadSceneFromString(kScene, "first.scene.json", &resolver);
    std::string saved = SaveSubtreeToString(roots[0], &resolver);
    // The originals are destroyed first, so the references checked below must lead to newly built
    // objects.
    Object::DestroyImmediate(roots[0]);
    Object::DestroyImmediate(roots[1]);
    Warnings w;
    auto again = LoadSceneFromString(saved, "saved.json", &resolver);
    ASSERT_EQ(again.size(), 1u);
    auto* m = again[0]->GetComponent<Mover>();
    EXPECT_EQ(m->speed, 4);
    // Both children are called Item, so the saved reference has to tell the second from the first.
    EXPECT_EQ(m->target.get(), again[0]->transform()->GetChild(1)->gameObject());
    EXPECT_EQ(m->sprite.get(), resolver.logo.get());
    EXPECT_EQ(m->buddy.get(), nullptr);  // it pointed outside the saved subtree
    EXPECT_EQ(again[0]->transform()->localPosition(), (Vector3{1, 2, 3}));
}

TEST(SceneSaving, FileWriteReplacesWholeOrNotAtAll) {
    auto go = GameObject::Create("Saved");
    // One folder per process: the suite also runs whole, at the same time.
    auto dir = std::filesystem::path(testing::TempDir()) / ("scene_save_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "t.prefab.json";
    { std::ofstream(file) << "old"; }
    SaveSubtreeToFile(go.get(), file);
    // Reading the file back proves the earlier content is gone, since the bare word old is not
    // valid JSON.
    auto tmpl = ParsedTemplate::LoadFile(file);
    EXPECT_EQ(tmpl.tree()["name"], "Saved");
    EXPECT_THROW(SaveSubtreeToFile(go.get(), dir / "no-such-dir" / "x.json"), std::runtime_error);
    // Saving does not create missing folders.
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-dir"));
}
