// The webcam texture over scripted and picture sources: warm-up size, one frame per engine frame,
// the device list, and frames of the wrong size dropped with an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/player.h"
#include "engine/device/webcam_texture.h"

namespace {

using engine::Color32;
using engine::WebCamFrame;

// Builds a frame whose pixel count matches its size. The width is widened to size_t before the
// multiplication, so the product is not computed in int.
WebCamFrame Solid(int w, int h, Color32 c, int angle = 0, bool mirrored = false) {
    WebCamFrame f;
    f.width = w;
    f.height = h;
    f.rotationAngle = angle;
    f.verticallyMirrored = mirrored;
    f.pixels = std::make_shared<const std::vector<Color32>>(static_cast<std::size_t>(w) * h, c);
    return f;
}

class WebCamTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        engine::WebCam::ResetForTests();
        // Without the system scan the device list depends on what a test registers, not on the
        // cameras of the machine.
        engine::WebCam::SetScanSystemDevices(false);
        logId =
            engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) errors.push_back(m);
            });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        engine::Debug::RemoveHandler(logId);
        engine::WebCam::ResetForTests();
        engine::Player::ResetForTests();
    }
    // Advances the engine by one frame, which lets a playing texture move on by at most one source
    // frame.
    void Frame() { engine::Player::Current().Step(1.0f / 30); }

    std::uint64_t logId = 0;
    std::vector<std::string> errors;
};

TEST_F(WebCamTest, WarmsUpThenGivesOneScriptedFramePerEngineFrame) {
    // The source is created outside the factory, so the factory hands out this one shared object.
    auto source = std::make_shared<engine::FrameListWebCamSource>(
        std::vector<WebCamFrame>{Solid(160, 120, Color32(10, 0, 0)), Solid(160, 120, Color32(20, 0, 0), 90, true)});
    engine::WebCam::Register(
        "Front", [source] { return source; }, true);
    engine::WebCamTexture tex("Front", 160, 120);
    // Before Play the texture reports a placeholder width of 16, not the requested 160.
    EXPECT_EQ(tex.width(), 16);  // not playing yet
    EXPECT_FALSE(tex.isPlaying());
    tex.Play();
    EXPECT_TRUE(tex.isPlaying());
    EXPECT_EQ(tex.width(), 160);
    EXPECT_EQ(tex.height(), 120);
    // The first frame is there as soon as Play returns, with no engine step in between.
    EXPECT_EQ(tex.GetPixels32()[0].r, 10);
    EXPECT_EQ(tex.GetPixels32()[0].r, 10);  // same engine frame, same picture
    Frame();
    EXPECT_EQ(tex.videoRotationAngle(), 90);
    EXPECT_TRUE(tex.videoVerticallyMirrored());
    std::vector<Color32> buffer;
    // This overload sizes the caller's vector itself: it goes in empty and comes back with 160 *
    // 120 = 19200 pixels.
    tex.GetPixels32(buffer);
    ASSERT_EQ(buffer.size(), 160u * 120u);
    EXPECT_EQ(buffer[0].r, 20);
    Frame();
    EXPECT_EQ(tex.GetPixels32()[0].r, 20);  // the last frame is held
    tex.Stop();
    EXPECT_FALSE(tex.isPlaying());
}

TEST_F(WebCamTest, FramesOfTheWrongSizeAreDroppedWithAnError) {
    WebCamFrame bad = Solid(200, 100, Color32(1, 2, 3));
    // The height changes after the pixels were made, so 200 * 100 = 20000 pixels stand against the
    // 30000 that 200x150 needs.
    bad.height = 150;  // 20000 pixels for 200x150
    WebCamFrame empty;
    empty.width = 640;
    empty.height = 480;
    auto source = std::make_shared<engine::FrameListWebCamSource>(
        std::vector<WebCamFrame>{Solid(200, 100, Color32(9, 9, 9)), bad, empty, Solid(100, 100, Color32(7, 7, 7))});
    engine::WebCam::Register("Cam", [source] { return source; });
    engine::WebCamTexture tex("Cam", 200, 100);
    tex.Play();
    EXPECT_EQ(tex.width(), 200);
    // Each step takes one list entry, even one that is dropped. The first step meets the bad frame
    // and the second the empty one, and both leave the 200x100 picture in place. The third brings
    // the valid 100x100 frame, which resizes the texture although 200x100 was requested.
    Frame();
    EXPECT_EQ(tex.width(), 200);
    EXPECT_EQ(tex.height(), 100);
    EXPECT_EQ(tex.GetPixels32().size(), 200u * 100u);
    Frame();
    EXPECT_EQ(tex.height(), 100);
    Frame();
    EXPECT_EQ(tex.width(), 100);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "WebCamTexture \"Cam\": frame of 20000 pixels for 200x150 dropped");
    EXPECT_EQ(errors[1], "WebCamTexture \"Cam\": frame of 0 pixels for 640x480 dropped");
}

TEST_F(WebCamTest, DeviceListPicturesAndThePatternFallback) {
    // With nothing registered, the built-in pattern is the only device.
    auto list = engine::WebCamTexture::devices();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, engine::WebCam::kPatternDeviceName);
    engine::WebCamTexture pattern("", 320, 240);
    pattern.Play();
    EXPECT_EQ(pattern.width(), 320);
    EXPECT_EQ(pattern.height(), 240);

    const std::string dir = std::string(HALL_SOURCE_DIR) + "/tests/fixtures/qr/";
    engine::WebCam::Register("Pictures", [dir] {
        return engine::FrameListWebCamSource::FromFiles({dir + "frame_plain.png", dir + "frame_noisy.png"});
    });
    // One registered camera is enough to take the pattern off the list.
    list = engine::WebCamTexture::devices();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Pictures");
    // A request of 0 by 0 leaves the size to the source, here 640x480 from the pictures.
    engine::WebCamTexture pictures("", 0, 0);
    pictures.Play();
    EXPECT_EQ(pictures.width(), 640);
    EXPECT_EQ(pictures.height(), 480);

    engine::WebCamTexture missing("No Such Camera", 0, 0);
    missing.Play();
    EXPECT_FALSE(missing.isPlaying());
    // An unknown camera is logged and not thrown. The count of one also shows that the pattern and
    // the pictures played without an error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "WebCamTexture: no camera named \"No Such Camera\"");
    EXPECT_THROW(engine::FrameListWebCamSource::FromFiles({dir + "payload.txt"}), std::runtime_error);
}

}  // namespace
