// Scenes by name: single loads replace what is not kept, additive loads add and unload, the
// asynchronous form holds at 0.9 until allowed, and unknown names are reported, not loaded.
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs each test on fresh engine state with two scene files on disk, Lobby with two roots and Fish
// with one. Loaded and unloaded scenes are written to events in the order they are reported, and
// error messages to errors, so tests can check order and counts.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        Player::ResetForTests();
        Debug::ResetForTests();
        SceneManager::ResetForTests();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("scenes_" + std::to_string(getpid()));
        fs::create_directories(dir);
        SceneManager::AddSceneFolder(dir);
        Write("Lobby", R"({"roots": [{"name": "LobbyRoot"}, {"name": "LobbyPanel"}]})");
        Write("Fish", R"({"roots": [{"name": "FishRoot"}]})");
        logId = Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
        });
        // sceneLoaded and sceneUnloaded are static while these delegates capture the fixture, so
        // no scene event may be raised once the fixture is gone.
        SceneManager::sceneLoaded += Delegate<void(Scene, LoadSceneMode)>([this](Scene s, LoadSceneMode m) {
            events.push_back("loaded " + s.name + (m == LoadSceneMode::Additive ? " +" : ""));
        });
        SceneManager::sceneUnloaded +=
            Delegate<void(Scene)>([this](Scene s) { events.push_back("unloaded " + s.name); });
    }
    void TearDown() override {
        // The handler captures this, so it goes before the fixture does.
        Debug::RemoveHandler(logId);
        SceneManager::ResetForTests();
        Player::ResetForTests();
        fs::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(dir / (name + ".scene.json")) << json;
    }
    // Requested loads take effect inside a player step, so tests call this between LoadScene and
    // their checks.
    void Frame() { Player::Current().Step(0.02f); }
    static bool Exists(const char* name) { return GameObject::Find(name) != nullptr; }

    fs::path dir;
    std::vector<std::string> events, errors;
    std::uint64_t logId = 0;
};

TEST_F(Scenes, ASingleLoadReplacesAllButTheKeptObjectsAtTheNextFrame) {
    auto kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept.get());
    auto loose = GameObject::Create("Loose");
    SceneManager::LoadScene("Lobby");
    EXPECT_FALSE(Exists("LobbyRoot"));  // at the next frame
    Frame();
    EXPECT_TRUE(Exists("LobbyRoot") && Exists("LobbyPanel") && Exists("Kept"));
    // The test's own handle keeps the memory, so alive() tells that the engine destroyed the
    // object.
    EXPECT_FALSE(loose->alive());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Lobby");
    SceneManager::LoadScene("Fish");
    Frame();
    EXPECT_FALSE(Exists("LobbyRoot"));
    EXPECT_TRUE(Exists("FishRoot") && Exists("Kept"));
    // The old scene is reported unloaded before the new one is reported loaded. The first load
    // gives no unload event, although it destroyed Loose: that object came from no named scene.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Lobby", "unloaded Lobby", "loaded Fish"}));
}

TEST_F(Scenes, AdditiveScenesComeBesideAndUnloadAlone) {
    SceneManager::LoadScene("Lobby");
    // Both requests wait for the same frame and run in the order made. The other way round, the
    // single load of Lobby would replace Fish.
    SceneManager::LoadScene("Fish", LoadSceneMode::Additive);
    Frame();
    EXPECT_TRUE(Exists("LobbyRoot") && Exists("FishRoot"));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load does not change the active scene.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Lobby");
    EXPECT_TRUE(SceneManager::UnloadScene("Fish"));
    // No frame is stepped in between: unloading works at once, unlike loading.
    EXPECT_FALSE(Exists("FishRoot"));
    EXPECT_TRUE(Exists("LobbyRoot"));
    EXPECT_FALSE(SceneManager::UnloadScene("Fish"));
    EXPECT_EQ(events.back(), "unloaded Fish");
}

TEST_F(Scenes, AnAsynchronousLoadHoldsAtNinetyPercentUntilAllowed) {
    auto op = SceneManager::LoadSceneAsync("Fish");
    ASSERT_TRUE(op);
    op->set_allowSceneActivation(false);
    // Several frames, to show that the load is held and not just late by one.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(Exists("FishRoot"));
    op->set_allowSceneActivation(true);
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_TRUE(Exists("FishRoot"));
}

TEST_F(Scenes, UnknownNamesAreReportedAndLoadNothing) {
    // Two of these names contain that of an existing scene, Lobby, behind a path. They must be
    // refused as they stand and not be resolved to a file.
    for (const char* bad : {"Nowhere", "../Lobby", "", "sub/Lobby"}) {
        SceneManager::LoadScene(bad);
        EXPECT_EQ(SceneManager::LoadSceneAsync(bad), nullptr);
    }
    Frame();
    // 4 names, each asked for in both forms, give 4 x 2 = 8 errors.
    EXPECT_EQ(errors.size(), 8u);
    EXPECT_NE(errors.front().find("Scene 'Nowhere' couldn't be loaded"), std::string::npos);
    EXPECT_EQ(SceneManager::sceneCount(), 0);
    // A malformed file is the scene reader's to report; nothing of it stays.
    Write("Broken", R"({"roots": [{"name": 5}]})");
    // The file exists, so the name is accepted. The load fails at the root's name, a number where
    // a string belongs, and the scene is not counted.
    SceneManager::LoadScene("Broken");
    Frame();
    EXPECT_EQ(SceneManager::sceneCount(), 0);
}

}  // namespace
}  // namespace engine
