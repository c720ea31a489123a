// Util.CaptureScreenShot takes the next drawn frame as a real PNG.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/screen_capture.h"
#include "framework/util.h"
#include "temp_dir.h"
#include "tests/golden/golden.h"

using HallFramework::Util;

namespace {

// The persistent path is set before RecomputePaths, and userPath is read after both, so the
// picture is expected under the temporary directory.
TEST(UtilScreenShot, WritesTheNextFrameAndThenCallsBack) {
    TempDir tmp;
    engine::Application::set_persistentDataPath(tmp.str());
    Util::RecomputePaths();
    golden::HeadlessRenderer r(64, 48);
    ASSERT_TRUE(r.ok()) << r.error();
    auto go = engine::GameObject::Create("Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
    // A solid red background makes every pixel predictable, so one sample at (10, 10) is enough to
    // tell a drawn frame from an empty one.
    camera->set_backgroundColor({1, 0, 0, 1});

    int calls = 0;
    const std::string path = Util::userPath() + "ScreenShot.png";
    Util::CaptureScreenShot([&] {
        ++calls;
        EXPECT_TRUE(std::filesystem::exists(path));  // written before the callback runs
    });
    // The call only files a request; the callback must wait for a frame to be drawn.
    EXPECT_EQ(calls, 0);
    // The second frame would raise the count to 2 if the request stayed active after the first.
    r.Step(2);
    EXPECT_EQ(calls, 1);  // once, for the next frame only
    golden::Image shot;
    ASSERT_TRUE(golden::ReadPng(path, shot));
    EXPECT_EQ(shot.width, 64);
    EXPECT_EQ(shot.height, 48);
    EXPECT_EQ(shot.at(10, 10).r, 255);
    EXPECT_EQ(shot.at(10, 10).g, 0);
}

TEST(UtilScreenShot, WithoutDrawingItSaysSoAndDoesNotCallBack) {
    std::vector<std::string> errors;
    auto id = engine::Debug::AddThreadedHandler(
        [&](const std::string& m, const std::string&, engine::LogType) { errors.push_back(m); });
    // With no current device no frame can come, so the request must be refused with a logged
    // error.
    engine::RenderDevice::SetCurrent(nullptr);
    bool called = false;
    Util::CaptureScreenShot([&] { called = true; });
    // The handler writes into the local errors vector, so it has to be removed before that vector
    // goes away.
    engine::Debug::RemoveHandler(id);
    EXPECT_FALSE(called);
    bool said = false;
    for (const auto& e : errors) said = said || e.find("CaptureScreenShot: nothing is drawn") != std::string::npos;
    EXPECT_TRUE(said);
    engine::ScreenCapture::ResetForTests();
}

}  // namespace
