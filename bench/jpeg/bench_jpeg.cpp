// Megapixels per second and file sizes: our encoder against libjpeg-turbo on a 1024 x 768 picture.
#include <benchmark/benchmark.h>

#include <chrono>

#include "jpeg_libjpeg.h"
#include "jpeg_pictures.h"
#include "platform/talmorex_jpgencoder.h"

namespace {

// Times two JPEG encoders on one generated picture, each alone and then both in one loop, with the
// quality taken from the benchmark's argument. Picture and PictureRgb keep their pixels in
// function statics, so each benchmark encodes the same image. The single-encoder runs keep their
// last file, decode it with the same decoder after the loop and hand size and PSNR to Report. The
// side-by-side run reads its own clock and publishes both speeds and their ratio instead.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

const std::vector<engine::Color>& Picture() {
    static const auto px = jpegtest::PhotoLike(kWidth, kHeight);
    return px;
}

// The same pixels in the layout jpegref::Encode takes; decoded files are compared with them too.
const std::vector<std::uint8_t>& PictureRgb() {
    static const auto rgb = jpegtest::ToRgbTopDown(Picture(), kWidth, kHeight);
    return rgb;
}

void Report(benchmark::State& state, std::size_t fileBytes, double psnr) {
    const double pixels = static_cast<double>(kWidth) * kHeight;
    // kIsRate divides by the measured time. One picture is 786,432 pixels, so 100 iterations in 2
    // s give 78.6 / 2 = 39.3 MPix/s.
    state.counters["MPix/s"] =
        benchmark::Counter(pixels / 1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
    state.counters["psnr_dB"] = psnr;
}

// The encoder owns its source; the caller's copy (or move) of the pixels is not timed.
void BM_TalmorexJpgEncoder(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        state.PauseTiming();
        // The pixels are moved into the encoder below, so each iteration needs a new copy.
        std::vector<engine::Color> pixels = Picture();
        state.ResumeTiming();
        hall::TALMOREX_JPGEncoder encoder(std::move(pixels), kWidth, kHeight, quality);
        encoder.doEncoding();
        file = encoder.GetBytes();
        benchmark::DoNotOptimize(file.data());
    }
    // Outside the loop, so decoding is not timed. A file that does not decode is shown as 0 dB and
    // the run goes on.
    const auto decoded = jpegref::Decode(file);
    Report(state, file.size(), decoded ? jpegtest::Psnr(decoded->rgb, PictureRgb()) : 0.0);
}

void BM_LibjpegTurbo(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        file = jpegref::Encode(PictureRgb(), kWidth, kHeight, quality);
        benchmark::DoNotOptimize(file.data());
    }
    const auto decoded = jpegref::Decode(file);
    Report(state, file.size(), decoded ? jpegtest::Psnr(decoded->rgb, PictureRgb()) : 0.0);
}

// Both encoders in turn within each iteration, so that load from other processes hits both alike;
// reports the time ratio (ours / libjpeg-turbo).
void BM_SideBySide(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    std::size_t oursBytes = 0, theirsBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<engine::Color> pixels = Picture();
        state.ResumeTiming();
        // t1 closes our span and opens libjpeg's. The encoder, file and reference are destroyed
        // after t2, so that cost counts in neither.
        const auto t0 = Clock::now();
        hall::TALMOREX_JPGEncoder encoder(std::move(pixels), kWidth, kHeight, quality);
        encoder.doEncoding();
        const auto file = encoder.GetBytes();
        const auto t1 = Clock::now();
        const auto reference = jpegref::Encode(PictureRgb(), kWidth, kHeight, quality);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
        oursBytes = file.size();
        theirsBytes = reference.size();
    }
    const double pixels = static_cast<double>(kWidth) * kHeight * static_cast<double>(state.iterations());
    const double oursS = std::chrono::duration<double>(ours).count();
    const double theirsS = std::chrono::duration<double>(theirs).count();
    state.counters["ours_MPix/s"] = pixels / 1e6 / oursS;
    state.counters["libjpeg_MPix/s"] = pixels / 1e6 / theirsS;
    // Below 1 ours is faster: 1.2 s against 1.5 s gives 0.8.
    state.counters["jpeg_time_ratio"] = oursS / theirsS;
    state.counters["ours_bytes"] = static_cast<double>(oursBytes);
    state.counters["libjpeg_bytes"] = static_cast<double>(theirsBytes);
}

}  // namespace

BENCHMARK(BM_SideBySide)->Arg(10)->Arg(50)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TalmorexJpgEncoder)->Arg(10)->Arg(50)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurbo)->Arg(10)->Arg(50)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);
