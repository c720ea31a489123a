// The scripts' scene switch and the picture from the user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/image_encode.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/on_reset_image_in_user_path.h"
#include "framework/scene_manager.h"
#include "host_fixture.h"

namespace {

using HallFramework::TALMOREX_SceneManager;

// Puts a Lobby scene with a single root into the temp folder and registers that folder with the
// engine, so a test can tell that the scene is in place by finding LobbyRoot. Both scene managers
// keep static state and are reset before and after each test.
class SceneHelpers : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        engine::SceneManager::ResetForTests();
        TALMOREX_SceneManager::ResetForTests();
        engine::SceneManager::AddSceneFolder(tmp.str());
        std::ofstream(std::filesystem::path(tmp.str()) / "Lobby.scene.json") << R"({"roots": [{"name": "LobbyRoot"}]})";
    }
    void TearDown() override {
        engine::SceneManager::ResetForTests();
        TALMOREX_SceneManager::ResetForTests();
        HostFixture::TearDown();
    }
};

TEST_F(SceneHelpers, ChangeSceneCallsBackAFrameAfterTheSceneIsInPlace) {
    engine::SceneManager::AdoptLoadedScene("first", "");
    EXPECT_EQ(TALMOREX_SceneManager::GetCurSceneName(), "first");
    EXPECT_THROW(TALMOREX_SceneManager::ChangeScene("Lobby", true, {}), std::logic_error);  // no Main
    MakeMain();
    Frames(1);
    int calls = 0;
    bool rootAtCall = false;
    // True spreads the load over frames, and the callback notes whether LobbyRoot already exists
    // when it is called, which is the order the test is about.
    TALMOREX_SceneManager::ChangeScene("Lobby", true, [&] {
        ++calls;
        rootAtCall = engine::GameObject::Find("LobbyRoot") != nullptr;
    });
    EXPECT_EQ(TALMOREX_SceneManager::GetCurSceneName(), "Lobby");  // while the load runs
    int frames = 0;
    // The limit of 10 turns a callback that never comes into a failed check instead of an endless
    // loop.
    while (calls == 0 && frames < 10) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(rootAtCall);
    EXPECT_GE(frames, 2);                    // loaded, then one more frame
    EXPECT_TRUE(HallFramework::Main::Inst);  // Main survives the switch
    // At once: the callback a frame later too, and an unknown scene is the engine's to report.
    TALMOREX_SceneManager::ChangeScene("Nowhere", false, [&] { ++calls; });
    // The callback comes even though the scene is unknown, raising calls from 1 to 2.
    Frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("Scene 'Nowhere' couldn't be loaded") != std::string::npos;
    }));
}

TEST_F(SceneHelpers, ThePictureFromTheUserFolderReplacesTheRawImagesOnlyWhenItIsThere) {
    auto target = engine::GameObject::Create("Loading");
    target->AddComponent<engine::ui::RectTransform>();
    auto* raw = target->AddComponent<engine::ui::RawImage>();
    // Each call makes a new component and steps one frame, so the replacement, if any, has
    // happened before the checks that follow. Target and ImageName are set before that frame.
    auto make = [&](const std::string& imageName) {
        auto go = engine::GameObject::Create("Resetter");
        auto* reset = go->AddComponent<HallFramework::OnResetImageInUserPath>();
        reset->Target = engine::Ref<engine::GameObject>(target.get());
        reset->ImageName = imageName;
        Frames(1);
        return go;
    };
    auto none = make("loading.jpg");  // no such file: unchanged
    EXPECT_EQ(raw->texture(), nullptr);
    std::vector<engine::Color32> pixels(6 * 4, engine::Color32(10, 20, 30, 255));
    // The folder must exist before the file is written; userPath ends in a slash, so the name can
    // simply be appended.
    std::filesystem::create_directories(HallFramework::Util::userPath());
    ASSERT_TRUE(engine::WritePngFile(HallFramework::Util::userPath() + "loading.png", 6, 4, pixels));
    auto outside = make("../loading.png");  // a name, not a path out of the folder
    EXPECT_EQ(raw->texture(), nullptr);
    auto shown = make("loading.png");
    ASSERT_NE(raw->texture(), nullptr);
    EXPECT_EQ(raw->texture()->width(), 6);
    // The rect takes the picture's size, 6 by 4, along with the texture.
    EXPECT_EQ(target->GetComponent<engine::ui::RectTransform>()->sizeDelta().x, 6);
    EXPECT_EQ(target->GetComponent<engine::ui::RectTransform>()->sizeDelta().y, 4);
}

}  // namespace
