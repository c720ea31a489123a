#pragma once
// Shared pieces of the audio tests: WAV files built in memory, clips made from bytes, and a fixture
// that starts every test with a fresh engine, an empty mixer at 8000 Hz and a settable clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/debug.h"

namespace audiotest {

// A RIFF/WAVE file of interleaved samples in [-1, 1] at `bits` (8, 16, 24 integer; 32 float).
std::vector<std::uint8_t> WavBytes(const std::vector<float>& samples, int channels, int rate, int bits);
// A clip as an archive hands it out (header read, bytes kept, nothing decoded).
std::shared_ptr<engine::AudioClip> ClipFromBytes(std::vector<std::uint8_t> bytes, const std::string& name = "clip");
std::vector<std::uint8_t> ReadFile(const std::string& path);
std::string FixturePath(const std::string& name);
// A clip in memory holding `frames` frames of a constant value.
std::shared_ptr<engine::AudioClip> ConstantClip(float value, std::int64_t frames, int channels = 1, int rate = 8000);

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // `frames` stereo frames from the mixer.
    std::vector<float> Render(std::size_t frames);
    void SetClock(double seconds) { now_ = seconds; }
    std::vector<std::string> errors;
    std::vector<std::string> logs;

private:
    double now_ = 0;
    std::uint64_t handler_ = 0;
};

}  // namespace audiotest
