// A 1280x720 camera frame holding one QR code: the scanner's main-thread step (frame copy out of
// the webcam texture into its reused buffer, decode through the bottom-first view, delivery)
// beside zxing-cpp's ReadBarcode on the same frame as a top-down RGBX view with the same hints.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/device/webcam_texture.h"
#include "packages/barcode/qr_writer.h"
#include "platform/qr_code_scanner.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kCode = 360;
const std::string kPayload = "https://hall.example/invite?code=QR-BENCH-2026&ch=7";

// A grey, lightly noisy frame with the code a little off centre, bottom row first.
std::vector<engine::Color32> CameraFrame() {
    std::vector<engine::Color32> frame(static_cast<std::size_t>(kWidth) * kHeight);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (auto& p : frame) {
        const auto v = static_cast<std::uint8_t>(150 + noise(rng));
        p = engine::Color32(v, v, v, 255);
    }
    const auto code = barcode::RenderQR(barcode::EncodeQR(kPayload), kCode);
    const int left = 520, bottom = 200;
    for (int y = 0; y < kCode; ++y)
        for (int x = 0; x < kCode; ++x) {
            engine::Color32 c = code[static_cast<std::size_t>(y) * kCode + x];
            const int n = noise(rng);
            c.r = c.g = c.b = static_cast<std::uint8_t>(c.r ? 235 + n : 25 + n);
            frame[static_cast<std::size_t>(bottom + y) * kWidth + left + x] = c;
        }
    return frame;
}

void BM_QRDecodeCameraFrame(benchmark::State& state) {
    engine::Player::ResetForTests();
    engine::WebCam::ResetForTests();
    engine::WebCam::SetScanSystemDevices(false);
    const auto frame = CameraFrame();
    engine::WebCamFrame f;
    f.width = kWidth;
    f.height = kHeight;
    f.pixels = std::make_shared<const std::vector<engine::Color32>>(frame);
    auto source = std::make_shared<engine::FrameListWebCamSource>(std::vector<engine::WebCamFrame>{f});
    engine::WebCam::Register("Bench Camera", [source] { return source; });

    double now = 1;
    engine::Time::SetRealtimeClock([&now] { return now; });
    auto object = engine::GameObject::Create("Scanner");
    auto* scanner = object->AddComponent<hall::QRCodeScanner>();
    scanner->useBackgroundThread = false;
    scanner->decodeInterval = 0;
    scanner->Init("Bench Camera", kWidth, kHeight);
    scanner->webCamera()->Play();
    for (int i = 0; i < 6 && scanner->status() != hall::QRCodeScanner::Status::Paused; ++i)
        engine::Player::Current().Step(1.0f / 30);
    std::string ours;
    scanner->Scan([&ours](const std::string& text) { ours = text; });

    // The baseline's frame as a caller hands it over: top row first.
    std::vector<engine::Color32> topDown(frame.size());
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(kHeight - 1 - y) * kWidth, kWidth,
                    topDown.begin() + static_cast<std::ptrdiff_t>(y) * kWidth);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::ImageView view(reinterpret_cast<const std::uint8_t*>(topDown.data()), kWidth, kHeight,
                                ZXing::ImageFormat::RGBX);
    std::string theirs;

    bench::SideBySide(
        state, "qr_decode_ratio",
        [&] {
            ours.clear();
            now += 1;
            scanner->Update();  // copies the frame and decodes it
            scanner->Update();  // delivers the code
        },
        [&] { theirs = ZXing::ReadBarcode(view, hints).text(); });
    if (ours != kPayload || theirs != kPayload) {
        std::fprintf(stderr, "decode failed: ours \"%s\", zxing \"%s\"\n", ours.c_str(), theirs.c_str());
        std::abort();
    }
    scanner->Stop(true);
    engine::Time::SetRealtimeClock(nullptr);
    object.reset();
    engine::Player::ResetForTests();
    engine::WebCam::ResetForTests();
}
BENCHMARK(BM_QRDecodeCameraFrame)->Unit(benchmark::kMillisecond);

}  // namespace
