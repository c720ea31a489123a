/*
 * Boots the game manager over temporary package and persistent folders and checks how archives are
 * released, loaded in batches, registered, switched and unloaded. A typical test packs archives,
 * starts the manager or a load, and steps frames until the startScripts hook has counted a start
 * or a callback has answered. The managers and engine singletons are process-wide, so the fixture
 * resets them around a test, and Restart imitates a new process over the same folders. Outside
 * debug mode a boot copies nothing when the build marker matches and the package is unchanged; a
 * failed release leaves no marker, so the next start tries again.
 */
#include "framework/game_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "framework/app_info.h"
#include "framework/encryption_file.h"
#include "framework/formats/file_io.h"
#include "framework/formats/protected_header.h"
#include "framework/resource_manager.h"
#include "framework/util.h"
#include "temp_dir.h"
#include "tools/hallpack/pack.h"

using namespace HallFramework;
namespace fs = std::filesystem;
using RM = TALMOREX_ResourceManager;
using GM = TALMOREX_GameManager;

namespace {

// An empty component that gives the manager's routines an owner on a game object.
class RoutineHost : public engine::Behaviour {};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        // Makes the test's own thread the main thread, which has to happen before the engine parts
        // below are used from it.
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Debug::ResetForTests();
        // The handler may run on worker threads, so the text is appended under the mutex that
        // Log() also takes.
        engine::Debug::AddThreadedHandler([this](const std::string& m, const std::string&, engine::LogType) {
            std::lock_guard lock(mutex);
            log += m + "\n";
        });
        engine::Application::set_streamingAssetsPath((tmp.path() / "package").string());
        engine::Application::set_persistentDataPath((tmp.path() / "persistent").string());
        // The data folder is derived from the paths just set, so it is worked out again before
        // Data() or a manager uses it.
        Util::RecomputePaths();
        AppInfo::InPackGameName = {};
        AppInfo::moduleName = "Hall";
        TALMOREX_AppConst::ModuleList.clear();
        TALMOREX_AppConst::DebugMode = false;
        Restart();
    }
    // The managers are reset before the engine's resources. Debug is reset too because the log
    // handler captures this fixture, which is about to be destroyed.
    void TearDown() override {
        GM::ResetForTests();
        RM::ResetForTests();
        engine::Resources::ResetForTests();
        engine::Debug::ResetForTests();
        AppInfo::InPackGameName = {};
        TALMOREX_AppConst::ModuleList.clear();
    }
    // A new process start: fresh loader and registry over the same folders.
    void Restart() {
        // Files on disk and the collected log are kept. After a restart Log() still holds text
        // from the earlier start, so finding a message there does not prove that the latest start
        // wrote it.
        GM::ResetForTests();
        RM::ResetForTests();
        host = engine::GameObject::Create("Main");
        auto* behaviour = host->AddComponent<RoutineHost>();
        // The lambda holds a raw pointer to a component owned by host, so the hook is replaced
        // together with host.
        GM::routineHost = [behaviour](engine::Routine r) { return behaviour->StartRoutine(std::move(r)); };
        GM::startScripts = [this] { ++scriptStarts; };
        // Records which set a script archive came from, as in "hall_lua@hall" or "fish_lua@game",
        // and then unloads the bundle.
        RM::scriptBundleSink = [this](const std::string& name, const RM::Bundle& bundle, bool isGame) {
            scriptArchives.push_back(name + (isGame ? "@game" : "@hall"));
            bundle->Unload(true);
        };
        // Cleared so that scriptStarts == 1 refers to the start that follows and not to an earlier
        // one.
        scriptStarts = 0;
        scriptArchives.clear();
    }
    void Put(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Packs a set of archives (folder name -> files) into `out` with its manifest.
    void PackSet(const fs::path& out, const std::map<std::string, std::map<std::string, std::string>>& archives,
                 const std::string& module = "", bool protect = false) {
        // A new source folder per call, src0 then src1 and so on, keeps files of an earlier pack
        // out of the next one.
        const fs::path src = tmp.path() / ("src" + std::to_string(packs++));
        for (const auto& [archive, files] : archives) {
            for (const auto& [path, text] : files) Put(src / archive / path, text);
        }
        hallpack::SetOptions options;
        options.source = src;
        options.output = out;
        // The module name prefixes the manifest: "Fish" gives FishAssets.ini, an empty name gives
        // Assets.ini.
        options.module = module;
        options.protect = protect;
        // The same key that the running code uses, since a protected header made with another key
        // would not match at load time.
        options.headerKey = TALMOREX_EncryptionFile::Key();
        hallpack::PackSet(options);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // 0.033 is simulated time. The short real sleep after it lets loading threads get on
            // with their work.
            engine::Player::Current().Step(0.033f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    template <class Pred>
    // Generous: the release's final sync runs over frames and may be slow on a busy machine.
    bool RunUntil(Pred done, int maxFrames = 50000) {
        // The condition is evaluated once per frame and once more after the loop, so one with side
        // effects must tolerate a repeated call. 50000 frames of at least 200 microseconds allow
        // ten seconds or more.
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }
    std::string Log() {
        std::lock_guard lock(mutex);
        return log;
    }
    fs::path Data(const std::string& rel = "") const { return fs::path(Util::dataPath()) / rel; }
    fs::path Package(const std::string& rel = "") const { return tmp.path() / "package" / rel; }

    // Declared first and so destroyed last: the folders outlive host and the other members.
    TempDir tmp;
    std::shared_ptr<engine::GameObject> host;
    int scriptStarts = 0;
    int packs = 0;
    std::vector<std::string> scriptArchives;
    std::mutex mutex;
    std::string log;
};

}  // namespace

TEST_F(GameManagerTest, ReleasesOncePerBuildLoadsTheHallAndStartsTheScripts) {
    PackSet(Package(),
            {{"hall_ui", {{"Templates/Panel.prefab.json", "{}"}}}, {"hall_lua", {{"hall_lua/_main.lua", "x"}}}}, "",
            true);
    // Names the games shipped inside the package. Their folders are released along with the hall's
    // files.
    AppInfo::InPackGameName = {"Fish"};
    PackSet(Package("Fish"), {{"fish_ui", {{"f.txt", "f"}}}}, "Fish", true);

    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    EXPECT_TRUE(fs::exists(Data("hall_ui.u3d")));
    EXPECT_TRUE(fs::exists(Data("Fish/FishAssets.ini")));
    EXPECT_TRUE(fs::exists(Data("Fish/fish_ui.u3d")));
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), ResBuildTime::BuildTime);
    ASSERT_TRUE(RM::LoadAssetBundle("hall_ui")) << Log();
    EXPECT_TRUE(RM::LoadAsset<engine::ObjectTemplate>("hall_ui", "Templates/Panel.prefab"));
    EXPECT_EQ(scriptArchives, std::vector<std::string>{"hall_lua@hall"});
    // The count is 2 for hall_ui and hall_lua. Fish was copied to the data folder but is not
    // loaded at boot.
    EXPECT_NE(Log().find("Load Multiple Bundles, Module = Hall, AB Count = 2, isEncrypted = True"), std::string::npos);

    // Same build: nothing is copied (a changed package file stays unreleased).
    Put(Package("hall_ui.u3d"), "changed in the package");
    Restart();
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    // The package archive was overwritten but its Assets.ini was not, so this start does not
    // notice a change. ARepackedPackageIsReleasedOnceUnderTheSameBuild covers a real repack.
    EXPECT_NE(ReadFileText(Data("hall_ui.u3d")), "changed in the package");
    EXPECT_TRUE(RM::LoadAssetBundle("hall_ui"));

    // A new build releases again.
    PackSet(Package(), {{"hall_ui", {{"Templates/Panel.prefab.json", "{\"v\":2}"}}}}, "", true);
    // A marker that differs from the current build time is what triggers the release here.
    Put(Data("buildtime.txt"), "2020-01-01 00:00:00");
    Restart();
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    // The short name "panel" finds Templates/Panel.prefab, without folder, extension or matching
    // case. The new JSON proves that the copy in the data folder was replaced.
    EXPECT_EQ(RM::LoadAsset<engine::ObjectTemplate>("hall_ui", "panel")->json(), "{\"v\":2}");
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), ResBuildTime::BuildTime);
}

TEST_F(GameManagerTest, AKeyThePackageDoesNotShipStillCountsAsReleased) {
    PackSet(Package(), {{"hall_ui", {{"a.txt", "a"}}}});
    // Adds a manifest key that has no file behind it. The release passes over it without failing,
    // so the marker is written; just the later load reports it.
    Put(Package("Assets.ini"), ReadFileText(Package("Assets.ini")) + "gone.u3d=1,0\n");
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    EXPECT_FALSE(GM::Inst().releaseFailed()) << Log();
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), ResBuildTime::BuildTime);
    EXPECT_NE(Log().find("file not exist, file = = " + Data("gone.u3d").string()), std::string::npos)
        << "the load reports the missing file";

    // The second start copies nothing: a newer archive in the data folder survives.
    Put(Data("hall_ui.u3d"), "newer archive in the data folder");
    Restart();
    // The decision is already made when Inst() returns, before Start is called.
    EXPECT_FALSE(GM::Inst()._needReleaseFile);
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    EXPECT_EQ(ReadFileText(Data("hall_ui.u3d")), "newer archive in the data folder");
}

TEST_F(GameManagerTest, ARepackedPackageIsReleasedOnceUnderTheSameBuild) {
    PackSet(Package(), {{"hall_lua", {{"main.lua", "return 'old'"}}}}, "", true);
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    const std::string released = ReadFileText(Data("hall_lua.u3d"));

    // Repacked with a changed script: the same executable releases it once.
    PackSet(Package(), {{"hall_lua", {{"main.lua", "return 'new'"}}}}, "", true);
    // Guards the comparison below: if the repack gave identical bytes, the data file would match
    // even without a second release.
    ASSERT_NE(ReadFileText(Package("hall_lua.u3d")), released);
    Restart();
    // The marker still equals the build time, so it is the changed package alone that asks for the
    // release.
    EXPECT_TRUE(GM::Inst()._needReleaseFile);
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    EXPECT_EQ(ReadFileText(Data("hall_lua.u3d")), ReadFileText(Package("hall_lua.u3d")));
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), ResBuildTime::BuildTime);

    // Unchanged since: no release.
    Put(Data("hall_lua.u3d"), "kept");
    Restart();
    // The check looks at the package and not at the released copies, so the overwritten data file
    // does not cause another release.
    EXPECT_FALSE(GM::Inst()._needReleaseFile);
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    EXPECT_EQ(ReadFileText(Data("hall_lua.u3d")), "kept");
}

TEST_F(GameManagerTest, AFailedReleaseLeavesTheMarkerUnwritten) {
    PackSet(Package(), {{"hall_ui", {{"a.txt", "a"}}}});
    // This key climbs out of the data folder. One refused key fails the release as a whole,
    // although hall_ui is fine by itself, and the scripts start all the same.
    Put(Package("Assets.ini"), ReadFileText(Package("Assets.ini")) + "../escape.u3d=1,0\n");
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    EXPECT_TRUE(GM::Inst().releaseFailed());
    EXPECT_FALSE(fs::exists(Data("buildtime.txt")));
    const std::string text = Log();
    EXPECT_NE(text.find("refused manifest key ../escape.u3d"), std::string::npos) << text;
    EXPECT_NE(text.find("build marker not written"), std::string::npos) << text;
    // The place that ../escape.u3d would reach from a data folder directly under persistent.
    EXPECT_FALSE(fs::exists(tmp.path() / "persistent/escape.u3d"));
    EXPECT_FALSE(fs::exists(Data("hall_ui.u3d"))) << "a failed release switches nothing";

    Restart();
    EXPECT_TRUE(GM::Inst()._needReleaseFile) << "the next start tries again";
}

TEST_F(GameManagerTest, ABadReReleaseLeavesThePreviousReleaseBooting) {
    PackSet(Package(), {{"hall_ui", {{"Templates/Panel.prefab.json", "{\"v\":1}"}}}}, "", true);
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    const std::string good = ReadFileText(Data("hall_ui.u3d"));

    // A new build with a damaged archive (the manifest still names the good one's checksum).
    const std::string manifest = ReadFileText(Package("Assets.ini"));
    PackSet(Package(), {{"hall_ui", {{"Templates/Panel.prefab.json", "{\"v\":2}"}}}}, "", true);
    // The manifest saved from the first pack goes back over the new one, so the archive holding v
    // 2 is a readable zip whose checksum does not match.
    Put(Package("Assets.ini"), manifest);
    Put(Data("buildtime.txt"), "2020-01-01 00:00:00");
    Restart();
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    EXPECT_TRUE(GM::Inst().releaseFailed());
    EXPECT_NE(Log().find("hall_ui.u3d does not match its manifest"), std::string::npos) << Log();
    EXPECT_EQ(ReadFileText(Data("hall_ui.u3d")), good);
    EXPECT_EQ(RM::LoadAsset<engine::ObjectTemplate>("hall_ui", "panel")->json(), "{\"v\":1}")
        << "the previous release boots";
    // The old marker was there before this start, so the failed attempt must have removed it. That
    // is what makes the next start release again.
    EXPECT_FALSE(fs::exists(Data("buildtime.txt")));

    // The good package put back repairs it.
    PackSet(Package(), {{"hall_ui", {{"Templates/Panel.prefab.json", "{\"v\":3}"}}}}, "", true);
    // No marker is written by hand this time; its absence is enough to trigger the release.
    Restart();
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    EXPECT_FALSE(GM::Inst().releaseFailed()) << Log();
    EXPECT_EQ(RM::LoadAsset<engine::ObjectTemplate>("hall_ui", "panel")->json(), "{\"v\":3}");
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), ResBuildTime::BuildTime);
}

TEST_F(GameManagerTest, AReleasedArchiveThatDoesNotLoadLeavesTheMarkerUnwritten) {
    PackSet(Package(), {{"hall_ui", {{"a.txt", "a"}}}});
    Put(Package("hall_ui.u3d"), "not a zip");  // a manifest without its checksum cannot tell
    // Replaces the manifest written by PackSet, so this has to come after it.
    Put(Package("Assets.ini"), "hall_ui.u3d=1\n");
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; })) << Log();
    EXPECT_NE(Log().find("LoadMultipleABBundles, bundle = null, filePath = hall_ui.u3d"), std::string::npos) << Log();
    // The copy itself goes through and the load is what fails, so the marker depends on loading as
    // well. A key whose file the package lacks does not count as such a failure.
    EXPECT_TRUE(GM::Inst().releaseFailed());
    EXPECT_FALSE(fs::exists(Data("buildtime.txt")));
}

TEST_F(GameManagerTest, HallLoadsInBatchesOfFiveRegisteringEachBatchWhole) {
    std::map<std::string, std::map<std::string, std::string>> archives;
    // Names run from a100 to a111, three digits each, so the map's text order is also the numeric
    // order.
    for (int i = 0; i < 12; ++i) archives["a" + std::to_string(100 + i)] = {{"x.txt", std::string(20000, 'x')}};
    // Packed straight into the data folder, so the loader is tested without a release. The
    // archives are unprotected, which the false passed to LoadMultipleBundles matches.
    PackSet(fs::path(Util::dataPath()), archives);
    std::vector<std::string> names;
    for (const auto& [name, files] : archives) names.push_back(name + ".u3d");

    auto handle = GM::StartRoutine(GM::LoadMultipleBundles("", names, false, 5));
    std::vector<std::size_t> registered{RM::CommonBundles.size()};
    // StartRoutine runs the routine up to its first wait, so five loads are in flight before a
    // frame is stepped.
    std::size_t mostInFlight = RM::LoadingCommonBundles.size();
    EXPECT_EQ(mostInFlight, 5u) << "the first batch starts at once";
    RunUntil([&] {
        // The condition doubles as a sampler: it notes the highest number of loads in flight and
        // each new size of the registry.
        mostInFlight = std::max(mostInFlight, RM::LoadingCommonBundles.size());
        if (RM::CommonBundles.size() != registered.back()) registered.push_back(RM::CommonBundles.size());
        return handle.IsDone();
    });
    // Twelve archives in fives give 5, 10 and 12. A size in between, such as 7, would mean that a
    // batch was registered piece by piece.
    EXPECT_EQ(registered, (std::vector<std::size_t>{0, 5, 10, 12}));
    EXPECT_EQ(mostInFlight, 5u);
    EXPECT_TRUE(RM::LoadingCommonBundles.empty());

    // A batch size below one still advances.
    RM::ResetForTests();
    // Taken literally, a batch size of 0 would advance by nothing and the routine would not end.
    auto clamped = GM::StartRoutine(GM::LoadMultipleBundles("", {"a100.u3d", "a101.u3d"}, false, 0));
    EXPECT_TRUE(RunUntil([&] { return clamped.IsDone(); }));
    EXPECT_EQ(RM::CommonBundles.size(), 2u);
}

TEST_F(GameManagerTest, BadArchivesAreReportedAndTheScriptsStillStart) {
    PackSet(Data(), {{"good", {{"a.txt", "a"}}}, {"wrongheader", {{"a.txt", "a"}}}}, "", true);
    const Bytes good = ReadFileBytes(Data("good.u3d"));
    // A zip ends with a record of at least 22 bytes. Cutting 25 removes it, while the protected
    // header at the front stays intact.
    WriteFileAtomically(Data("cut.u3d"), Bytes(good.begin(), good.begin() + static_cast<long>(good.size()) - 25));
    // The header is right for this file name, so the header check passes and the plain text after
    // it fails as a zip.
    WriteFileAtomically(Data("notzip.u3d"), ArchiveHeaderFor("notzip.u3d", TALMOREX_EncryptionFile::Key()));
    Put(Data("notzip.u3d"), ReadFileText(Data("notzip.u3d")) + "this is plain text, not a zip archive");
    // The header is bound to the file name, so the renamed file still carries the one made for
    // wrongheader.u3d.
    fs::rename(Data("wrongheader.u3d"), Data("renamed.u3d"));
    // Replaces the manifest that PackSet wrote. Counting the [Encryption] line as 1, the line
    // without "=" is number 8, the number expected in the log.
    Put(Data("Assets.ini"),
        "[Encryption]\ngood.u3d=1,0\nmissing.u3d=1,0\ncut.u3d=1,0\nnotzip.u3d=1,0\nrenamed.u3d=1,0\n"
        "../../escape.u3d=1,0\nnot a manifest line\n");
    // The matching marker lets the start skip the release and load what lies in the data folder.
    Put(Data("buildtime.txt"), ResBuildTime::BuildTime);

    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    EXPECT_TRUE(RM::LoadAssetBundle("good"));
    EXPECT_EQ(RM::CommonBundles.size(), 1u);
    const std::string text = Log();
    for (const char* expected :
         {"Load Multiple Bundles, file not exist, file = = ", "missing.u3d",
          "cut.u3d: ", "LoadMultipleABBundles, bundle = null, filePath = cut.u3d", "notzip.u3d: not a zip archive",
          "renamed.u3d: header does not match", "refused archive name ../../escape.u3d",
          "line 8 ignored (no \"=\"): not a manifest line"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // An entry left here would make a later load of the same archive look as if it were still
    // under way.
    EXPECT_TRUE(RM::LoadingCommonBundles.empty()) << "failed loads are not left marked as loading";
}

TEST_F(GameManagerTest, GameModulesLoadSwitchAndAnswerTheirStatus) {
    PackSet(Data("Fish"), {{"fish_ui", {{"Panel.prefab.json", "{}"}}}, {"fish_lua", {{"fish_lua/_main.lua", "x"}}}},
            "Fish", true);
    // A manifest may list files that are not archives. This key must not be loaded or spoil the
    // "ok" answer.
    Put(Data("Fish/FishAssets.ini"), ReadFileText(Data("Fish/FishAssets.ini")) + "notes.txt=1\n");
    // Registers an archive in the game set under another name, so that there is a previous set to
    // unload.
    RM::AddBundle("old_ui.u3d", engine::AssetBundle::LoadFromFile(Data("Fish/fish_ui.u3d")), true);

    std::vector<std::string> answers;
    GM::LoadGameModule("Dice", "Dice", [&](const std::string& s) { answers.push_back("dice:" + s); });
    // Checked before a frame is stepped: the old set is gone by the time LoadGameModule returns,
    // even though Dice has no files.
    EXPECT_TRUE(RM::GameBundles.empty()) << "the previous game set goes first";
    // Starts before the first load has answered, so two loads overlap with separate callbacks.
    GM::LoadGameModule("Fish", "Fish", [&](const std::string& s) { answers.push_back("fish:" + s); });
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; })) << Log();
    EXPECT_EQ(answers, (std::vector<std::string>{"dice:nofile", "fish:ok"})) << "each load answers its own caller";
    EXPECT_NE(Log().find("Game Module Null, name = Dice"), std::string::npos);
    EXPECT_EQ(AppInfo::moduleName, "Fish");
    EXPECT_TRUE(RM::GameBundles.count("fish_ui"));
    EXPECT_EQ(scriptArchives, std::vector<std::string>{"fish_lua@game"});
    // "ui" is completed with the current module's name, giving fish_ui.
    EXPECT_TRUE(RM::LoadAsset("ui", "Panel")) << "found through the current module";

    answers.clear();
    // The module name is fine but the folder climbs out of the data folder. The load is refused
    // and answers "nofile", like a missing module.
    GM::LoadGameModule("Fish", "../Fish", [&](const std::string& s) { answers.push_back(s); });
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], "nofile");
    EXPECT_NE(Log().find("Game Module refused, name = ../Fish"), std::string::npos);
}

TEST_F(GameManagerTest, LoadModuleCountsArchivesAndBatchesThem) {
    PackSet(Data("Slots"),
            {{"slots_a", {{"a.txt", "a"}}}, {"slots_b", {{"b.txt", "b"}}}, {"slots_c", {{"c.txt", "c"}}}}, "Slots");
    std::vector<std::string> answers;
    auto record = [&](const std::string& s) { answers.push_back(s); };

    // Neither name ends in .u3d, so the archive count is zero and the callback runs inside the
    // call, before a frame.
    GM::LoadModule({{"Slots", {"noext", ".hidden"}, false}}, 5, record);
    EXPECT_EQ(answers, std::vector<std::string>{"ok"}) << "nothing to load answers at once";

    answers.clear();
    // Three archives at batch size 2 make batches of two and one. The callback must wait for the
    // second.
    GM::LoadModule({{"Slots", {"slots_a.u3d", "slots_b.u3d", "slots_c.u3d"}, false}}, 2, record);
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    // Further frames would expose a callback that ran once per batch.
    Frames(3);
    EXPECT_EQ(answers, std::vector<std::string>{"ok"});
    EXPECT_EQ(RM::GameBundles.size(), 3u);
    // Both calls added their module, including the one that had nothing to load, and the list
    // keeps duplicates.
    EXPECT_EQ(TALMOREX_AppConst::ModuleList, (std::vector<std::string>{"Slots", "Slots"}));

    GM::UnloadGameAssetBundles();
    EXPECT_TRUE(RM::GameBundles.empty());
    EXPECT_TRUE(TALMOREX_AppConst::ModuleList.empty());
}

TEST_F(GameManagerTest, NamedHallArchivesLoadOneByOne) {
    PackSet(Data(), {{"hall_shop", {{"a.txt", "a"}}}});
    PackSet(Data(), {{"talmorex_hall_bag", {{"b.txt", "b"}}}}, "", true);
    int calls = 0;
    // The name is matched in lower case against hall_shop.u3d. The callback runs once for the
    // whole list, and the missing file does not hold it back.
    GM::LoadHallAssetBundle({"Hall_Shop.u3d", "missing.u3d"}, [&] { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }));
    EXPECT_TRUE(RM::LoadAssetBundle("hall_shop")) << "an unprotected file loads as it is";
    EXPECT_NE(Log().find("ExtractFile no bundle missing.u3d"), std::string::npos);

    // The true matches the protected archive packed above. The file name's talmorex_ prefix is
    // dropped, so the bundle registers as hall_bag.
    auto handle = GM::StartRoutine(GM::LoadMultipleBundles("", {"talmorex_hall_bag.u3d"}, true, 5));
    ASSERT_TRUE(RunUntil([&] { return handle.IsDone(); }));
    EXPECT_TRUE(RM::LoadAssetBundle("hall_bag")) << "registered without the build's name prefix";
    Frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(GameManagerTest, DebugAndResourceFolderModesChooseTheirRoads) {
    PackSet(Package(), {{"hall_ui", {{"a.txt", "a"}}}});
    Put(Data("buildtime.txt"), ResBuildTime::BuildTime);
    TALMOREX_AppConst::DebugMode = true;
    // DebugMode is set before Restart because the release decision is made by the time the new
    // manager instance exists.
    Restart();
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    TALMOREX_AppConst::DebugMode = false;
    EXPECT_TRUE(fs::exists(Data("hall_ui.u3d"))) << "debug mode releases even when the marker matches";

    Restart();
    TALMOREX_AppConst::UseResourcesLoad = true;
    GM::Start();
    // No frame is stepped between Start and this check, so the hook must have run inside Start.
    EXPECT_EQ(scriptStarts, 1) << "resource-folder mode starts the scripts at once";
    RM::AddBundle("keep_ui.u3d", engine::AssetBundle::LoadFromFile(Data("hall_ui.u3d")), true);
    std::vector<std::string> answers;
    GM::LoadGameModule("Fish", "Fish", [&](const std::string& s) { answers.push_back(s); });
    // SetUp and TearDown do not touch this flag. It is put back before the checks so that a later
    // test does not inherit it.
    TALMOREX_AppConst::UseResourcesLoad = false;
    EXPECT_EQ(answers, std::vector<std::string>{"ok"});
    EXPECT_TRUE(RM::GameBundles.count("keep_ui")) << "nothing is unloaded in that mode";
    // Restart emptied the registry, and the start in this mode loaded nothing into it.
    EXPECT_EQ(RM::CommonBundles.size(), 0u);
}

TEST_F(GameManagerTest, TheHallSetReloadsWholeAndUnloadsByName) {
    PackSet(Data(), {{"hall_ui", {{"a.txt", "a"}}}, {"hall_shop", {{"b.txt", "b"}}}}, "", true);
    Put(Data("buildtime.txt"), ResBuildTime::BuildTime);
    GM::Start();
    ASSERT_TRUE(RunUntil([&] { return scriptStarts == 1; }));
    // This reference does not keep the object alive. It turns false once the object is destroyed,
    // which the check after the reload relies on.
    engine::Ref<engine::Object> before = RM::LoadAsset("hall_ui", "a");
    ASSERT_TRUE(before);

    int calls = 0;
    GM::Inst().ReloadHallAssetBundles([&] { ++calls; });
    // No frame has run yet, so the unload happens inside the call and the loading follows over
    // later frames. References taken before a reload must be fetched again.
    EXPECT_FALSE(before) << "the whole set is unloaded with its objects first";
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }));
    EXPECT_EQ(RM::CommonBundles.size(), 2u);
    EXPECT_TRUE(RM::LoadAsset("hall_ui", "a"));

    // Unloading ignores case as loading does, and leaves the other archives of the hall set
    // registered.
    GM::UnloadHallAssetBundle({"Hall_Shop.u3d"});
    EXPECT_FALSE(RM::LoadAssetBundle("hall_shop"));
    EXPECT_TRUE(RM::LoadAssetBundle("hall_ui"));
    // Extra frames show that the reload callback does not run a second time.
    Frames(3);
    EXPECT_EQ(calls, 1);
}
