// Mixing 64 voices of in-memory clips into 512-frame stereo blocks at 48000 Hz, beside a plain
// loop summing the same samples at the same gains into a block of the same size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/clip_decoder.h"

namespace {

constexpr int kVoices = 64;
constexpr int kRate = 48000;
constexpr int kBlock = 512;
// Two seconds per clip, 96000 frames, or 187.5 blocks of 512.
constexpr int kClipFrames = kRate * 2;

void BM_Mix64Voices(benchmark::State& state) {
    engine::AudioMixer mixer(kRate);
    std::vector<std::vector<float>> samples(kVoices);
    std::vector<float> gains(kVoices);
    for (int v = 0; v < kVoices; ++v) {
        auto& s = samples[static_cast<std::size_t>(v)];
        s.resize(kClipFrames);
        for (int i = 0; i < kClipFrames; ++i)
            s[static_cast<std::size_t>(i)] = 0.01f * std::sin(0.001f * static_cast<float>(i * (v + 1)));
        auto clip = engine::AudioClip::Create("voice", kClipFrames, 1, kRate);
        clip->SetData(s, 0);
        engine::SourceParams p;
        // Casting v to float avoids integer division, so the gains climb from 0.5 (voice 0)
        // through 0.75 (voice 32) to about 0.99 (voice 63).
        p.volume = 0.5f + 0.5f * static_cast<float>(v) / kVoices;
        // A clip lasts under 188 blocks; looping keeps all 64 voices sounding however many blocks
        // the run renders.
        p.loop = true;
        gains[static_cast<std::size_t>(v)] = p.volume;
        const int id = mixer.AddSource(p);
        mixer.Play(id, engine::OpenClipReader(clip));
    }
    // Interleaved stereo: 1024 floats for 512 frames, left at 2 * i and right at 2 * i + 1.
    std::vector<float> ours(kBlock * 2), plain(kBlock * 2);
    std::size_t at = 0;
    bench::SideBySide(
        state, "mix_64_voices_ratio",
        [&] {
            mixer.Render(ours);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            // The voices are added into the block, so the last block's sum has to be cleared
            // first.
            std::fill(plain.begin(), plain.end(), 0.f);
            for (int v = 0; v < kVoices; ++v) {
                const float* s = samples[static_cast<std::size_t>(v)].data() + at;
                const float g = gains[static_cast<std::size_t>(v)];
                for (int i = 0; i < kBlock; ++i) {
                    const float x = s[i] * g;
                    plain[static_cast<std::size_t>(2 * i)] += x;
                    plain[static_cast<std::size_t>(2 * i + 1)] += x;
                }
            }
            // The modulus 95488 keeps at + 512 within the 96000 samples: 95232 + 512 = 95744 wraps
            // to 256, and the next block reads on from there.
            at = (at + kBlock) % (kClipFrames - kBlock);
            benchmark::DoNotOptimize(plain.data());
        });
}
BENCHMARK(BM_Mix64Voices);

}  // namespace
