/*
 * Runs the resource manager's archive registry and asset cache against real archives packed during
 * the test. The fixture writes files into a source folder, packs them and loads the result, and a
 * test hands that bundle to AddBundle before asking for assets by archive and asset name, at once,
 * through callbacks or as instantiated templates. Registry, caches, module list and module name
 * are static state, so the fixture resets them around each test. First-time asynchronous answers
 * arrive while the player is stepped, so that test runs a few frames before checking.
 */
#include "framework/resource_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "framework/app_const.h"
#include "framework/app_info.h"
#include "temp_dir.h"
#include "tools/hallpack/pack.h"

using namespace HallFramework;
using engine::AssetBundle;
namespace fs = std::filesystem;
using RM = TALMOREX_ResourceManager;

namespace {

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        RM::ResetForTests();
        TALMOREX_AppConst::ModuleList.clear();
        TALMOREX_AppConst::UseResourcesLoad = false;
        AppInfo::moduleName = "Hall";
    }
    void TearDown() override {
        RM::ResetForTests();
        engine::Resources::ResetForTests();
        TALMOREX_AppConst::ModuleList.clear();
        AppInfo::moduleName = "Hall";
    }
    // A real archive holding the given files.
    std::shared_ptr<AssetBundle> Archive(const std::string& name, std::map<std::string, std::string> files) {
        // The counter gives each call its own source folder, src_hall_ui.u3d0 and then
        // src_hall_ui.u3d1, so an archive packed again under one name does not pick up files of
        // the earlier one.
        const fs::path src = tmp.path() / ("src_" + name + std::to_string(counter++));
        for (const auto& [path, text] : files) {
            fs::create_directories((src / path).parent_path());
            std::ofstream(src / path, std::ios::binary) << text;
        }
        // With no files the loop creates nothing, and the folder must exist to be packed.
        fs::create_directories(src);
        hallpack::PackFolder(src, tmp.path() / name);
        return AssetBundle::LoadFromFile(tmp.path() / name);
    }
    TempDir tmp;
    int counter = 0;
};

}  // namespace

TEST_F(ResourceManagerTest, RegistryNamesAndScriptArchives) {
    std::vector<std::pair<std::string, bool>> scripts;
    // Script archives go to this sink instead of the registry, so it has to be set before the
    // first one is added.
    RM::scriptBundleSink = [&](const std::string& name, const RM::Bundle& bundle, bool isGame) {
        scripts.emplace_back(name, isGame);
        bundle->Unload(true);
    };
    RM::AddLoadingBundle("Hall_UI.u3d", false);
    EXPECT_TRUE(RM::IsBundleLoading("hall_ui", false));
    RM::AddBundle("Hall_UI.u3d", Archive("Hall_UI.u3d", {{"a.txt", "a"}}), false);
    EXPECT_FALSE(RM::IsBundleLoading("hall_ui", false)) << "registration ends the loading mark";
    ASSERT_TRUE(RM::LoadAssetBundle("HALL_UI"));
    EXPECT_EQ(RM::LoadAssetBundle("HALL_UI")->name(), "hall_ui");
    EXPECT_TRUE(RM::AssetBundleLoaded("hall_ui"));

    // Repeated .u3d endings are stripped, leaving the key x, and the true flag files the bundle in
    // GameBundles rather than CommonBundles.
    RM::AddBundle("x.u3d.u3d", Archive("x.u3d", {{"a.txt", "a"}}), true);
    EXPECT_TRUE(RM::GameBundles.count("x"));

    // The ending is compared with its case intact, while the registry key is lower-cased: hall_lua
    // goes to the sink with isGame false, and fish_Lua is kept as the game bundle fish_lua.
    RM::AddBundle("hall_lua.u3d", Archive("hall_lua.u3d", {{"hall_lua/_main.lua", "x"}}), false);
    RM::AddBundle("fish_Lua.u3d", Archive("fish_Lua.u3d", {{"a.lua", "x"}}), true);
    EXPECT_EQ(scripts, (std::vector<std::pair<std::string, bool>>{{"hall_lua", false}}));
    EXPECT_FALSE(RM::CommonBundles.count("hall_lua"));
    EXPECT_TRUE(RM::GameBundles.count("fish_lua")) << "\"Lua\" is not a script archive's ending";
}

TEST_F(ResourceManagerTest, LookupFallsBackToTheLoadedModulesArchives) {
    // No archive is called plain ui. The lookup puts a lower-cased module name in front, so Fish
    // from ModuleList gives fish_ui and the current module Dice gives dice_ui.
    RM::AddBundle("fish_ui.u3d", Archive("fish_ui.u3d", {{"Templates/Panel.prefab.json", "{}"}}), true);
    RM::AddBundle("dice_ui.u3d", Archive("dice_ui.u3d", {{"Templates/Dice.prefab.json", "{}"}}), true);
    TALMOREX_AppConst::ModuleList = {"Fish"};
    AppInfo::moduleName = "Dice";

    auto panel = RM::LoadAsset<engine::ObjectTemplate>("ui", "Templates/Panel.asset");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->name(), "Panel");
    EXPECT_EQ((RM::GameAssets.count({"fish_ui", "Templates/Panel.asset"})), 1u) << "cached under the fallback name";
    EXPECT_TRUE(RM::LoadAsset("ui", "Dice")) << "then the current module";
    EXPECT_FALSE(RM::LoadAsset("ui", "Nothing"));
    EXPECT_FALSE(RM::LoadAsset<engine::AudioClip>("ui", "Templates/Panel.asset")) << "another type";

    // fish_ui stays registered, so the empty answer comes from the switch and not from a missing
    // archive.
    TALMOREX_AppConst::UseResourcesLoad = true;
    EXPECT_FALSE(RM::LoadAsset("fish_ui", "panel")) << "resource-folder mode answers none";
}

TEST_F(ResourceManagerTest, CacheKeysFollowTheCallersSpellingWithoutCollisions) {
    // Joined into one string, ui with panel and uip with anel would both give uipanel; a key of
    // two parts keeps the entries apart.
    RM::AddBundle("ui.u3d", Archive("ui.u3d", {{"panel.txt", "ui/panel"}}), false);
    RM::AddBundle("uip.u3d", Archive("uip.u3d", {{"anel.txt", "uip/anel"}}), false);
    EXPECT_EQ(RM::LoadAsset<engine::TextAsset>("ui", "panel")->text(), "ui/panel");
    EXPECT_EQ(RM::LoadAsset<engine::TextAsset>("uip", "anel")->text(), "uip/anel");

    RM::CommonAssets.clear();
    auto a = RM::LoadAsset("UI", "panel");
    EXPECT_TRUE(a) << "found in any letter case";
    EXPECT_TRUE(RM::CommonAssets.empty()) << "but cached only under the registered spelling";
}

TEST_F(ResourceManagerTest, UnloadsDestroyTheirObjectsAndTheCacheRecovers) {
    // Asked before the archive exists, this finds nothing, and that miss must not be remembered or
    // the next lookup would fail too. A Ref turns false once its object is destroyed, which makes
    // the unload below visible.
    engine::Ref<engine::Object> first = RM::LoadAsset("hall_ui", "a");
    RM::AddBundle("hall_ui.u3d", Archive("hall_ui.u3d", {{"a.txt", "1"}}), false);
    first = RM::LoadAsset("hall_ui", "a");
    ASSERT_TRUE(first);
    RM::UnloadBundle("hall_ui", false);
    EXPECT_FALSE(first) << "unloaded with its objects";
    EXPECT_FALSE(RM::LoadAsset("hall_ui", "a"));
    RM::UnloadBundle("never_loaded", false);

    RM::AddBundle("hall_ui.u3d", Archive("hall_ui.u3d", {{"a.txt", "2"}}), false);
    auto second = RM::LoadAsset<engine::TextAsset>("hall_ui", "a");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), "2");
    EXPECT_EQ((RM::CommonAssets[{"hall_ui", "a"}]), second) << "the dead entry gave way";

    // Registering a new archive under a taken name closes the old one.
    engine::Ref<AssetBundle> old = RM::LoadAssetBundle("hall_ui");
    // Unlike UnloadBundle, replacement destroys the old bundle but leaves its loaded objects
    // alive: old turns false while second still reads 2.
    RM::AddBundle("hall_ui.u3d", Archive("hall_ui.u3d", {{"a.txt", "3"}}), false);
    EXPECT_FALSE(old);
    EXPECT_EQ(second->text(), "2") << "objects of the replaced archive stay usable";

    bool scriptsCleared = false;
    RM::clearGameScripts = [&] { scriptsCleared = true; };
    RM::AddBundle("fish_ui.u3d", Archive("fish_ui.u3d", {{"b.txt", "b"}}), true);
    engine::Ref<engine::Object> gameAsset = RM::LoadAsset("fish_ui", "b");
    RM::UnloadGameAssetBundles();
    EXPECT_TRUE(scriptsCleared);
    EXPECT_FALSE(gameAsset);
    EXPECT_TRUE(RM::GameBundles.empty() && RM::GameAssets.empty());
    EXPECT_TRUE(RM::LoadAssetBundle("hall_ui")) << "the hall's set stays";
    RM::UnloadHallAssetBundles();
    EXPECT_TRUE(RM::CommonBundles.empty());
}

TEST_F(ResourceManagerTest, AsynchronousLoadsAnswerOnTheMainThread) {
    RM::AddBundle("hall_ui.u3d", Archive("hall_ui.u3d", {{"a.txt", "a"}, {"b.txt", "b"}}), false);
    RM::AddBundle("dice_ui.u3d", Archive("dice_ui.u3d", {{"d.txt", "d"}}), true);
    RM::AddBundle("fish_ui.u3d", Archive("fish_ui.u3d", {{"f.txt", "f"}}), true);
    TALMOREX_AppConst::ModuleList = {"Fish"};
    AppInfo::moduleName = "Dice";

    std::vector<std::string> got;
    auto record = [&](const RM::Asset& asset) {
        got.push_back(asset ? std::static_pointer_cast<engine::TextAsset>(asset)->text() : "none");
    };
    RM::LoadAssetAsync("hall_ui", "a", record);
    RM::LoadAssetAsync("ui", "d", record);  // current module's archive
    RM::LoadAssetAsync("ui", "f", record);  // the module list is not tried here
    EXPECT_TRUE(got.empty());
    // None of the three was cached, so their callbacks wait for the player's frames; they then
    // answer in the order of the requests, and f gives none because fish_ui could be reached only
    // through the module list.
    for (int i = 0; i < 5; ++i) engine::Player::Current().Step(0.016f);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "d", "none"}));

    got.clear();
    RM::LoadAssetAsync("hall_ui", "a", record);
    EXPECT_EQ(got, std::vector<std::string>{"a"}) << "a cached asset answers at once";

    std::vector<RM::Asset> batch;
    int calls = 0;
    RM::LoadAssetsAsync("hall_ui", {"a", "b", "zzz"}, [&](const std::vector<RM::Asset>& all) { batch = all, ++calls; });
    for (int i = 0; i < 5; ++i) engine::Player::Current().Step(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(batch.size(), 3u);
    // Adding 10 plus the list size turns calls from 1 into 11 only if the callback ran once more,
    // with an empty list.
    RM::LoadAssetsAsync("hall_ui", {},
                        [&](const std::vector<RM::Asset>& all) { calls += 10 + static_cast<int>(all.size()); });
    EXPECT_EQ(calls, 11) << "an empty list answers at once";
}

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "framework/registry_asset_resolver.h"

TEST_F(ResourceManagerTest, TemplatesInstantiateNamedLayeredAndParented) {
    std::string errors;
    engine::Debug::ResetForTests();
    engine::Debug::AddThreadedHandler(
        [&](const std::string& m, const std::string&, engine::LogType) { errors += m + "\n"; });
    // Three cases in one archive: Panel is a valid template, Broken has a number where children
    // should be a list, and notes is a text asset, so of the wrong type.
    RM::AddBundle("hall_ui.u3d",
                  Archive("hall_ui.u3d", {{"Templates/Panel.prefab.json",
                                           R"({"name":"PanelRoot","layer":0,"children":[{"name":"Title"}]})"},
                                          {"Templates/Broken.prefab.json", R"({"name":"B","children":7})"},
                                          {"notes.txt", "not a template"}}),
                  false);
    auto parentObject = engine::GameObject::Create("Canvas");
    engine::Transform* parent = parentObject->transform();

    // With a null node name the root is called Panel after the asset, not PanelRoot as in its
    // JSON.
    engine::Transform* panel = RM::LoadTemplate("hall_ui", "Templates/Panel", parent, nullptr, nullptr);
    ASSERT_TRUE(panel) << errors;
    EXPECT_EQ(panel->gameObject()->name(), "Panel") << "named after the template asset";
    EXPECT_EQ(panel->parent(), parent);
    EXPECT_EQ(panel->childCount(), 1);

    const std::string node = "Shop", layer = "UI", badLayer = "NoSuchLayer";
    // Name and layer are passed by pointer so that null can mean not given. Here Shop replaces the
    // asset's name, layer UI is index 5 instead of the template's 0, and the null parent leaves
    // the object at the root.
    engine::Transform* shop = RM::LoadTemplate("hall_ui", "panel", nullptr, &node, &layer);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->gameObject()->name(), "Shop");
    EXPECT_EQ(shop->gameObject()->layer(), 5);
    EXPECT_EQ(shop->parent(), nullptr);
    // An unknown layer is reported but does not cost the caller the object.
    EXPECT_TRUE(RM::LoadTemplate("hall_ui", "panel", nullptr, nullptr, &badLayer));
    EXPECT_NE(errors.find("unknown layer:NoSuchLayer"), std::string::npos) << errors;

    EXPECT_FALSE(RM::LoadTemplate("hall_ui", "notes", nullptr, nullptr, nullptr));
    EXPECT_NE(errors.find("--LoadTemplate error:hall_ui--notes"), std::string::npos) << errors;
    EXPECT_FALSE(RM::LoadTemplate("hall_ui", "Broken", nullptr, nullptr, nullptr));
    EXPECT_NE(errors.find("--LoadTemplate error:hall_ui--Broken"), std::string::npos) << errors;

    // Scene files name registry assets as {archive, asset}.
    auto& resolver = RegistryAssetResolver::Instance();
    engine::Ref<engine::Object> notes = resolver.Resolve({"hall_ui", "notes"});
    ASSERT_TRUE(notes);
    // Identify goes the other way and gives the stored file name, so a request for notes comes
    // back as notes.txt.
    const auto named = resolver.Identify(*notes.get());
    ASSERT_TRUE(named);
    EXPECT_EQ(named->archive, "hall_ui");
    EXPECT_EQ(named->asset, "notes.txt");
    engine::Debug::ResetForTests();
}
