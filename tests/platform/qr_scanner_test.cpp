// The camera wrapper, the scanner's readiness, scan and stop, decoding of camera frames of a
// known payload (plain, rotated, noisy) on the decode thread and on the main thread, pictures
// given to ParseTexture, and frames of the wrong size.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/device/webcam_texture.h"
#include "engine/render/texture2d.h"
#include "platform/qr_code_scanner.h"
#include "platform/qr_code_util.h"

namespace {

using engine::Color32;
using engine::WebCamFrame;
using hall::QRCodeScanner;
using Status = hall::QRCodeScanner::Status;

// HALL_SOURCE_DIR must be defined by the build as a string, the root of the source tree.
const std::string kFixtures = std::string(HALL_SOURCE_DIR) + "/tests/fixtures/qr/";

// Reads the whole file as it is, a final newline included. A missing file gives an empty string,
// which the decode thread test rules out before it compares anything.
std::string Payload() {
    std::ifstream in(kFixtures + "payload.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A grey frame without any code, for tests that care about size, turn and mirroring only. The
// angle and the mirror flag are just reported with the frame; the pixels are the same for all of
// them. The cast makes the multiplication run in size_t.
WebCamFrame Solid(int w, int h, int angle = 0, bool mirrored = false) {
    WebCamFrame f;
    f.width = w;
    f.height = h;
    f.rotationAngle = angle;
    f.verticallyMirrored = mirrored;
    f.pixels = std::make_shared<const std::vector<Color32>>(static_cast<std::size_t>(w) * h, Color32(90, 90, 90));
    return f;
}

// Holds a scanner on its own object and collects the log, since the scanner reports refused scans
// and decode failures as log lines.
class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        engine::WebCam::ResetForTests();
        engine::WebCam::SetScanSystemDevices(false);
        // Only lines of type Error go to errors; all other types, warnings and exceptions among
        // them, land in infos.
        logId =
            engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                (t == engine::LogType::Error ? errors : infos).push_back(m);
            });
        object = engine::GameObject::Create("Scanner");
        scanner = object->AddComponent<QRCodeScanner>();
    }
    void TearDown() override {
        // The scanner's object is let go first, while the player and the log handler still exist.
        // The handler captures this and must be removed before the fixture ends.
        object.reset();
        engine::Player::ResetForTests();
        engine::Debug::RemoveHandler(logId);
        engine::WebCam::ResetForTests();
    }
    // A camera "Cam" giving these frames, one per engine frame, then the last one.
    std::shared_ptr<engine::FrameListWebCamSource> Camera(std::vector<WebCamFrame> frames) {
        // The source is also returned, so a test can queue further frames while the camera is
        // running.
        auto source = std::make_shared<engine::FrameListWebCamSource>(std::move(frames));
        engine::WebCam::Register("Cam", [source] { return source; });
        return source;
    }
    // Init comes first because it provides the camera that Play is called on.
    void StartCamera(int w = 640, int h = 480) {
        scanner->Init("Cam", w, h);
        scanner->webCamera()->Play();
    }
    // Log lines from the decode thread wait until DispatchPending hands them to the handler. The
    // two vectors are thus filled on the test's thread and need no lock.
    void Frame() {
        engine::Player::Current().Step(1.0f / 30);
        engine::Debug::DispatchPending();
    }
    // Steps frames until `done`, five seconds at most.
    template <class F>
    bool FramesUntil(F done) {
        // Real time is used here, so the limit holds even when a test replaces the engine clock.
        // The condition is checked before the first step, so one that already holds costs no
        // frame; the short sleep gives the decode thread time to work.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }
    // The frame at which OnReady came, counting from 1 (0: never within `frames`).
    int ReadyFrame(int frames) {
        // frame is captured by reference, so the handler sees the number of the step in progress.
        // Only the first call is kept.
        int readyAt = 0, frame = 0;
        scanner->OnReady = QRCodeScanner::ReadyHandler([&](QRCodeScanner* sender) {
            EXPECT_EQ(sender, scanner);
            if (!readyAt) readyAt = frame;
        });
        for (frame = 1; frame <= frames; ++frame) Frame();
        // The handler refers to locals of this method and must not outlive it.
        scanner->OnReady = nullptr;
        return readyAt;
    }
    // Compares whole lines, so the expected text must include the object and component prefix.
    int Count(const std::vector<std::string>& lines, const std::string& text) {
        int n = 0;
        for (const auto& l : lines) n += l == text;
        return n;
    }

    std::shared_ptr<engine::GameObject> object;
    // Owned by object; a test that replaces the object must fetch this pointer again.
    QRCodeScanner* scanner = nullptr;
    std::vector<std::string> infos, errors;
    std::uint64_t logId = 0;
};

TEST(EngineWebCameraTest, SizeTurnMirrorAndChecksum) {
    engine::Player::ResetForTests();
    engine::WebCam::ResetForTests();
    engine::WebCam::SetScanSystemDevices(false);
    // The third frame swaps width and height, which is what the checksum check at the end needs.
    auto source = std::make_shared<engine::FrameListWebCamSource>(
        std::vector<WebCamFrame>{Solid(320, 240, 90, true), Solid(320, 240, 90, true), Solid(240, 320, 90, true)});
    engine::WebCam::Register("Cam", [source] { return source; });
    hall::EngineWebCamera cam("Cam", 320, 240);
    EXPECT_EQ(cam.width(), 0);
    EXPECT_FALSE(cam.IsReady());  // 16 wide until it plays
    cam.Play();
    EXPECT_TRUE(cam.IsPlaying());
    // width() gives the size taken over by SetSize, not the live one, so it is still 0 although
    // the camera plays.
    EXPECT_EQ(cam.width(), 0);
    cam.SetSize();
    EXPECT_EQ(cam.width(), 320);
    EXPECT_EQ(cam.height(), 240);
    EXPECT_EQ(cam.size(), engine::Vector2(320, 240));
    EXPECT_TRUE(cam.IsReady());
    // The angle is the turn that sets the picture upright, so a frame turned by 90 gives -90.
    EXPECT_EQ(cam.GetRotation(), -90.0f);
    EXPECT_EQ(cam.GetEulerAngles(), engine::Vector3(0, 0, -90));
    EXPECT_TRUE(cam.IsVerticalyMirrored());
    // A vertically mirrored frame is put right by a negative y scale.
    EXPECT_EQ(cam.GetScale(), engine::Vector3(1, -1, 1));
    const auto sum = cam.GetChecksum();
    std::vector<Color32> buffer(320 * 240);
    const Color32* storage = buffer.data();
    EXPECT_EQ(cam.GetPixels(buffer).data(), storage);  // the right size is filled in place
    std::vector<Color32> small(7);
    // A buffer of the wrong size is replaced by one that holds 320 * 240 = 76800 pixels.
    EXPECT_EQ(cam.GetPixels(small).size(), 320u * 240u);
    engine::Player::Current().Step(0.03f);
    EXPECT_EQ(cam.GetChecksum(), sum);  // same state, same checksum
    engine::Player::Current().Step(0.03f);
    EXPECT_EQ(cam.GetChecksum(), sum);  // 240 + 320 is 320 + 240: the sum only sees w + h
    cam.Destroy();
    EXPECT_FALSE(cam.IsPlaying());
    // Destroy stops the camera but leaves the texture reachable.
    EXPECT_NE(cam.webCamTexture(), nullptr);
    engine::WebCam::ResetForTests();
}

TEST_F(ScannerTest, ReadinessComesOnTheFifthSteadyReadyFrame) {
    struct Case {
        const char* name;
        std::vector<WebCamFrame> frames;
        int readyAt;
    };
    // Readiness needs five good frames in a row. A turn or a new size at frame 3 starts the count
    // again with that frame, so 3, 4, 5, 6, 7 gives 7. The two 16 pixel wide warm-up frames do not
    // count, which leads to 7 as well. A picture 99 wide, or one turned by 45 degrees, never gets
    // there and is marked 0.
    std::vector<Case> cases = {
        {"steady", {Solid(640, 480)}, 5},
        {"turn at frame 3", {Solid(640, 480), Solid(640, 480), Solid(640, 480, 90)}, 7},
        {"size at frame 3", {Solid(640, 480), Solid(640, 480), Solid(800, 600)}, 7},
        {"99 wide", {Solid(99, 480)}, 0},
        {"warm-up frames first", {Solid(16, 16), Solid(16, 16), Solid(640, 480)}, 7},
        {"turned 45", {Solid(640, 480, 45)}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new scanner, so no count or status carries over, and Camera puts its
        // own frames under the same name.
        engine::Object::DestroyImmediate(object.get());
        object = engine::GameObject::Create("Scanner");
        scanner = object->AddComponent<QRCodeScanner>();
        Camera(c.frames);
        EXPECT_EQ(scanner->status(), Status::None);
        StartCamera();
        EXPECT_EQ(scanner->status(), Status::Initialize);
        EXPECT_EQ(ReadyFrame(12), c.readyAt);
        // Getting ready moves the scanner to Paused, where it waits for Scan; without readiness it
        // stays in Initialize.
        EXPECT_EQ(scanner->status(), c.readyAt ? Status::Paused : Status::Initialize);
    }
    infos.clear();
    // The last case leaves a camera that never became ready. Scan is accepted all the same, and
    // the next frame notices.
    scanner->Scan([](const std::string&) {});
    EXPECT_EQ(scanner->status(), Status::Running);
    Frame();  // the camera is still turned 45 degrees: the scan is reset
    EXPECT_EQ(scanner->status(), Status::Initialize);
    EXPECT_EQ(Count(infos, "Scanner (QRCodeScanner) Camera Not Ready Yet ..."), 1);
}

TEST_F(ScannerTest, ScannerWithoutCameraDoesNothingEachFrame) {
    Frame();
    Frame();
    EXPECT_EQ(scanner->status(), Status::None);
    EXPECT_TRUE(errors.empty());
    // No picture is an ordinary empty answer and logs nothing, while a real picture before Init
    // logs one error. The error can be read without a frame in between.
    EXPECT_EQ(scanner->ParseTexture(nullptr), std::nullopt);
    auto picture = hall::QRCodeUtil::GenerateQRCode("before init", 128);
    EXPECT_EQ(scanner->ParseTexture(picture.get()), std::nullopt);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Scanner (QRCodeScanner) QR decode before Init");
}

TEST_F(ScannerTest, CameraFramesOfAKnownPayloadAreDecodedOnTheDecodeThread) {
    const std::string payload = Payload();
    ASSERT_FALSE(payload.empty());
    for (const char* file : {"frame_plain.png", "frame_rotated.png", "frame_noisy.png"}) {
        SCOPED_TRACE(file);
        engine::Object::DestroyImmediate(object.get());
        object = engine::GameObject::Create("Scanner");
        scanner = object->AddComponent<QRCodeScanner>();
        // A short interval keeps the wait for a decode small.
        scanner->decodeInterval = 0.05f;
        engine::WebCam::Register("Cam",
                                 [file] { return engine::FrameListWebCamSource::FromFiles({kFixtures + file}); });
        StartCamera();
        // Scan is called only once the camera is ready, since a scan on an unready camera is
        // reset.
        ASSERT_TRUE(FramesUntil([&] { return scanner->status() == Status::Paused; }));
        std::vector<std::string> got;
        scanner->Scan([&](const std::string& text) { got.push_back(text); });
        EXPECT_TRUE(scanner->decodeThreadRunning());
        ASSERT_TRUE(FramesUntil([&] { return !got.empty(); }));
        // The thread ends by itself after its result, without a Stop. The five frames that follow
        // would reveal a second delivery.
        ASSERT_TRUE(FramesUntil([&] { return !scanner->decodeThreadRunning(); }));
        for (int i = 0; i < 5; ++i) Frame();
        ASSERT_EQ(got.size(), 1u);  // delivered once; the thread has ended
        EXPECT_EQ(got[0], payload);
        // Delivery does not end the scan; the status changes only with Stop.
        EXPECT_EQ(scanner->status(), Status::Running);
        // The message is evaluated only if the expectation fails, so front() is never called on an
        // empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST_F(ScannerTest, AScanIsRefusedWhileOneHoldsItsCallbackAndStopAllowsTheNext) {
    engine::WebCam::Register("Cam",
                             [] { return engine::FrameListWebCamSource::FromFiles({kFixtures + "frame_plain.png"}); });
    scanner->decodeInterval = 0.05f;
    StartCamera();
    ASSERT_TRUE(FramesUntil([&] { return scanner->status() == Status::Paused; }));
    int first = 0, second = 0;
    scanner->Scan([&](const std::string&) { ++first; });
    // The second callback is refused and does not replace the first, which is why second stays 0
    // until after the Stop.
    scanner->Scan([&](const std::string&) { ++second; });
    EXPECT_EQ(Count(infos, "Scanner (QRCodeScanner) SimpleScanner -> Start Scan"), 1);
    EXPECT_EQ(Count(infos, "Scanner (QRCodeScanner) Already Scan"), 1);
    ASSERT_TRUE(FramesUntil([&] { return first == 1; }));
    // The callback stays after a delivery: another scan needs a Stop first.
    scanner->Scan([&](const std::string&) { ++second; });
    EXPECT_EQ(Count(infos, "Scanner (QRCodeScanner) Already Scan"), 2);
    scanner->Stop();
    EXPECT_EQ(scanner->status(), Status::Paused);
    scanner->Scan([&](const std::string&) { ++second; });
    EXPECT_TRUE(scanner->decodeThreadRunning());
    ASSERT_TRUE(FramesUntil([&] { return second == 1; }));
    // Stop dropped the first callback, so the second scan's result did not reach it.
    EXPECT_EQ(first, 1);

    // Stop while the thread idles returns without waiting out the interval.
    scanner->Stop();
    // The interval is far above the limit of 10 seconds checked below, so a Stop that slept
    // through it would fail the test.
    scanner->decodeInterval = 30;
    scanner->Scan([&](const std::string&) {});
    scanner->Stop();  // the thread sleeps: the stop request wakes it
    scanner->Scan([&](const std::string&) {});
    // Gives the thread a camera frame, so this Stop meets it after it had something to work on,
    // unlike the one before.
    Frame();
    auto started = std::chrono::steady_clock::now();
    scanner->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_FALSE(scanner->decodeThreadRunning());
}

TEST_F(ScannerTest, MainThreadModeDecodesAtMostOncePerInterval) {
    double now = 10;
    // Decode times follow this variable, so the test decides when the interval has passed.
    // FramesUntil has its own clock and is not affected.
    engine::Time::SetRealtimeClock([&now] { return now; });
    engine::WebCam::Register("Cam",
                             [] { return engine::FrameListWebCamSource::FromFiles({kFixtures + "frame_noisy.png"}); });
    scanner->useBackgroundThread = false;
    StartCamera();
    ASSERT_TRUE(FramesUntil([&] { return scanner->status() == Status::Paused; }));
    std::string got;
    scanner->Scan([&](const std::string& text) { got = text; });
    EXPECT_FALSE(scanner->decodeThreadRunning());
    Frame();  // copies the frame and decodes it
    EXPECT_TRUE(got.empty());
    Frame();  // delivers
    EXPECT_EQ(got, Payload());

    // The next decode waits until the interval since the last one (at 10 s) has passed.
    scanner->Stop();
    got.clear();
    scanner->Scan([&](const std::string& text) { got = text; });
    // The interval is left at its default of half a second. 10.5 - 10 is exactly 0.5 and still too
    // early, as the interval must be exceeded; 10.6 is late enough. Each time gets two frames, one
    // to decode and one to deliver.
    for (double t : {10.2, 10.4, 10.5}) {
        now = t;
        Frame();
        Frame();
        EXPECT_TRUE(got.empty()) << t;
    }
    now = 10.6;
    Frame();
    Frame();
    EXPECT_EQ(got, Payload());
    // The clock refers to a local variable and has to be taken out before that variable is gone.
    engine::Time::SetRealtimeClock(nullptr);
}

TEST_F(ScannerTest, AParsedPictureWaitsForTheNextRunningScan) {
    // Grey frames hold no code, so the text that arrives later can only come from ParseTexture.
    Camera({Solid(640, 480)});
    StartCamera();
    ASSERT_TRUE(FramesUntil([&] { return scanner->status() == Status::Paused; }));
    auto picture = hall::QRCodeUtil::GenerateQRCode("parsed picture", 200);
    EXPECT_EQ(scanner->ParseTexture(picture.get()), "parsed picture");
    scanner->Stop(true);  // does not clear the waiting result
    std::vector<std::string> got;
    scanner->useBackgroundThread = false;
    scanner->Scan([&](const std::string& text) { got.push_back(text); });
    // One frame is enough here because the result already exists and only has to be delivered.
    Frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "parsed picture");
    EXPECT_EQ(scanner->ParseTexture(nullptr), std::nullopt);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScannerTest, AFrameOfAnotherSizeThanTheReadyCameraIsAClearError) {
    auto source = Camera({Solid(640, 480)});
    scanner->useBackgroundThread = false;
    // With no interval, each decode is due at once and two frames are enough to see the error.
    scanner->decodeInterval = 0;
    StartCamera();
    ASSERT_TRUE(FramesUntil([&] { return scanner->status() == Status::Paused; }));
    scanner->Scan([](const std::string&) {});
    source->Queue(Solid(320, 240));  // the device switches size after readiness
    Frame();
    Frame();
    ASSERT_FALSE(errors.empty());
    // The scanner keeps the size it had when the camera became ready: 640 * 480 = 307200 pixels
    // expected against 320 * 240 = 76800 given.
    EXPECT_EQ(errors.back(),
              "Scanner (QRCodeScanner) QR decode: 76800 pixels given for a 640x480 picture (307200 expected)");
    // The failed decode does not end the scan.
    EXPECT_EQ(scanner->status(), Status::Running);

    // The same on the decode thread: logged, and the thread carries on until stopped.
    errors.clear();
    // Stop releases the held callback; without it the Scan below would be refused and the mode
    // change would have no effect.
    scanner->Stop();
    scanner->useBackgroundThread = true;
    scanner->decodeInterval = 0.01f;
    scanner->Scan([](const std::string&) {});
    ASSERT_TRUE(FramesUntil([&] { return !errors.empty(); }));
    EXPECT_NE(errors.front().find("76800 pixels given for a 640x480 picture"), std::string::npos);
    scanner->Stop();
}

TEST_F(ScannerTest, DestroyStopsTheThreadAndTheCamera) {
    engine::WebCam::Register("Cam",
                             [] { return engine::FrameListWebCamSource::FromFiles({kFixtures + "frame_plain.png"}); });
    StartCamera();
    ASSERT_TRUE(FramesUntil([&] { return scanner->status() == Status::Paused; }));
    // With such a long interval the thread is likely to be asleep when the scanner is destroyed,
    // so destruction has to wake it.
    scanner->decodeInterval = 30;
    // Our own share of the texture lets the test check that it stopped after the scanner is gone.
    auto texture = scanner->webCamera()->webCamTexture();
    int ready = 0;
    // Set after readiness has already been reported, so neither the scan nor the destruction may
    // raise it again.
    scanner->OnReady = QRCodeScanner::ReadyHandler([&](QRCodeScanner*) { ++ready; });
    scanner->Scan([](const std::string&) {});
    // Destroys the component alone; its object is released afterwards.
    engine::Object::DestroyImmediate(scanner);
    EXPECT_FALSE(texture->isPlaying());
    object.reset();
    EXPECT_EQ(ready, 0);
}

}  // namespace
