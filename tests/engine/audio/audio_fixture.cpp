/*
 * Supplies the audio tests with WAV bytes, clips and a fixture that resets the engine's global
 * state around each test. Clips come either from file bytes, undecoded, or from samples set
 * directly. The fixture drives the engine by hand: Render pulls frames from the mixer, and the
 * clock returns whatever the test last set. Log messages are collected in two lists that tests can
 * inspect.
 */
#include "audio_fixture.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/assets/audio_clip_header.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/microphone.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"

namespace audiotest {

namespace {
// Shifts make the output little-endian on any host; Put32 writes the low half first, so 0x11223344
// becomes 44 33 22 11.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
}  // namespace

// Samples must lie in [-1, 1], as nothing is clamped. A width other than 8, 16 or 24 is written as
// raw floats, while the format tag says float only for 32.
std::vector<std::uint8_t> WavBytes(const std::vector<float>& samples, int channels, int rate, int bits) {
    std::vector<std::uint8_t> data;
    for (float s : samples) {
        switch (bits) {
            // 8-bit WAV is unsigned with its middle at 128: 0.5 gives lround(63.5) + 128 = 192,
            // and -1 gives 1.
            case 8: data.push_back(static_cast<std::uint8_t>(std::lround(s * 127.f) + 128)); break;
            case 16:
                Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.f))));
                break;
            case 24: {
                // The low three bytes of the two's complement value are the 24-bit sample,
                // negative values included.
                const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(s * 8388607.f)));
                data.push_back(static_cast<std::uint8_t>(v));
                data.push_back(static_cast<std::uint8_t>(v >> 8));
                data.push_back(static_cast<std::uint8_t>(v >> 16));
                break;
            }
            default: {
                std::uint32_t u;
                std::memcpy(&u, &s, 4);
                Put32(data, u);
            }
        }
    }
    std::vector<std::uint8_t> b{'R', 'I', 'F', 'F'};
    Put32(b, static_cast<std::uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
    Put32(b, 16);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    Put16(b, bits == 32 ? 3 : 1);
    Put16(b, static_cast<unsigned>(channels));
    Put32(b, static_cast<std::uint32_t>(rate));
    Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(b, static_cast<unsigned>(channels * bits / 8));
    Put16(b, static_cast<unsigned>(bits));
    for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::shared_ptr<engine::AudioClip> ClipFromBytes(std::vector<std::uint8_t> bytes, const std::string& name) {
    // The header has to be read before the bytes are moved into the clip. Bytes with a bad header
    // throw here, and no clip is made.
    const auto header = engine::ReadAudioClipHeader(bytes);
    return std::make_shared<engine::AudioClip>(name, header, std::move(bytes));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    // A file that cannot be opened yields an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FixturePath(const std::string& name) {
    return std::string(HALL_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

std::shared_ptr<engine::AudioClip> ConstantClip(float value, std::int64_t frames, int channels, int rate) {
    auto clip = engine::AudioClip::Create("constant", frames, channels, rate);
    std::vector<float> v(static_cast<std::size_t>(frames * channels), value);
    clip->SetData(v, 0);
    return clip;
}

void AudioTest::SetUp() {
    engine::Player::ResetForTests();
    engine::MainThread::ResetForTests();
    engine::Debug::ResetForTests();
    // Output stops before the reset, and the rate is set after it, so that 8000 Hz is what the
    // test sees.
    engine::AudioMixer::Instance().StopOutput();
    engine::AudioMixer::Instance().Reset();
    engine::AudioMixer::Instance().set_sampleRate(8000);
    engine::Microphone::ResetForTests();
    engine::RegisterAudioTypes();
    // The clock and the log handler both capture this, so TearDown has to detach them before the
    // fixture is destroyed.
    engine::Time::SetRealtimeClock([this] { return now_; });
    // Errors and exceptions go to errors; other types, warnings included, go to logs.
    handler_ = engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
        (t == engine::LogType::Error || t == engine::LogType::Exception ? errors : logs).push_back(m);
    });
}

void AudioTest::TearDown() {
    // Removed first, so messages logged during the rest of the teardown do not reach the lists.
    engine::Debug::RemoveHandler(handler_);
    engine::AudioMixer::Instance().StopOutput();
    engine::Player::ResetForTests();
    engine::AudioMixer::Instance().Reset();
    engine::Microphone::ResetForTests();
    engine::Time::SetRealtimeClock({});
    engine::Debug::ResetForTests();
}

std::vector<float> AudioTest::Render(std::size_t frames) {
    // One float per channel and frame, interleaved.
    std::vector<float> out(frames * engine::AudioMixer::kChannels);
    engine::AudioMixer::Instance().Render(out);
    return out;
}

}  // namespace audiotest
