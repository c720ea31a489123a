// Clips from WAV and Ogg: decoded into memory when short, streamed when long, and refused with
// the clip's name when their bytes are cut short.
#include <cmath>

#include "audio_fixture.h"
#include "engine/assets/audio_clip_header.h"
#include "engine/audio/clip_decoder.h"

namespace audiotest {
namespace {

using engine::AudioDecodeError;

// The tolerance follows the width's step: 8 bits step by 1/127, so 1/64 leaves room for rounding,
// while 32-bit floats must come back exactly.
struct WavCase {
    int bits;
    float tolerance;
};

class WavDecode : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecode, SamplesComeBackInterleavedAtEveryWidth) {
    const std::vector<float> samples{0.f, 0.5f, -0.5f, 0.25f, -1.f, 0.75f};
    auto clip = ClipFromBytes(WavBytes(samples, 2, 11025, GetParam().bits));
    // The count is in frames: six values over two channels make three.
    ASSERT_EQ(clip->samples(), 3);
    // The clip holds only file bytes until this call, so it must come before GetData.
    engine::EnsureDecoded(*clip);
    std::vector<float> got(6);
    ASSERT_TRUE(clip->GetData(got, 0));
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(got[i], samples[i], GetParam().tolerance) << i;
}

INSTANTIATE_TEST_SUITE_P(Widths, WavDecode,
                         ::testing::Values(WavCase{8, 1.f / 64}, WavCase{16, 1e-4f}, WavCase{24, 1e-6f},
                                           WavCase{32, 0.f}));

TEST(ClipData, GetDataWrapsAndSetDataWritesAtAnOffset) {
    auto clip = engine::AudioClip::Create("c", 4, 1, 8000);
    const std::vector<float> in{1.f, 2.f, 3.f};
    // The third value passes the end of the four-frame clip and wraps to frame 0; frame 1 is never
    // written and stays 0.
    ASSERT_TRUE(clip->SetData(in, 2));  // frames 2, 3, then 0
    std::vector<float> out(4);
    ASSERT_TRUE(clip->GetData(out, 0));
    EXPECT_EQ(out, (std::vector<float>{3.f, 0.f, 1.f, 2.f}));
    EXPECT_THROW(engine::AudioClip::Create("bad", 10, 0, 8000), std::invalid_argument);
}

TEST(ClipDecode, OggToneDecodesToItsLengthAndLoudness) {
    auto clip = ClipFromBytes(ReadFile(FixturePath("tone.ogg")), "tone");
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->samples(), 22050);
    EXPECT_FALSE(engine::IsStreamed(*clip));
    engine::EnsureDecoded(*clip);
    std::vector<float> pcm(22050);
    ASSERT_TRUE(clip->GetData(pcm, 0));
    double sumSquares = 0;
    // The expected RMS is 0.4883 / 1.4142, about 0.345. The margin of 0.02 allows for lossy
    // coding, where single samples would not match.
    for (float s : pcm) sumSquares += s * s;
    // A sine of amplitude 16000/32768 has an RMS of amplitude / sqrt(2).
    EXPECT_NEAR(std::sqrt(sumSquares / pcm.size()), 16000.0 / 32768.0 / std::sqrt(2.0), 0.02);
}

TEST(ClipDecode, LongClipsStreamWithoutBeingDecodedWhole) {
    auto clip = ClipFromBytes(ReadFile(FixturePath("long_tone.ogg")), "long");
    ASSERT_TRUE(engine::IsStreamed(*clip));
    // For a streamed clip this call leaves the samples undecoded; playback data comes from a
    // reader.
    engine::EnsureDecoded(*clip);
    EXPECT_FALSE(clip->hasSamples());
    auto reader = engine::OpenClipReader(clip);
    std::vector<float> block(4096);
    std::int64_t total = 0;
    // Read returns the number of frames delivered and 0 at the end. The 88000 frames arrive as 21
    // full blocks and a last one of 1984, so the short block must be counted too.
    for (std::int64_t n; (n = reader->Read(block.data(), 4096)) > 0;) total += n;
    EXPECT_EQ(total, 11 * 8000);
    // Rewinding must also work after the end was reached, giving a full block again.
    reader->Rewind();
    EXPECT_EQ(reader->Read(block.data(), 4096), 4096);
}

TEST(ClipDecode, TruncatedFilesGiveAClearErrorNamingTheClip) {
    // The header promises 200 data bytes and 180 remain, so reading the header already fails.
    auto wav = WavBytes(std::vector<float>(100, 0.1f), 1, 8000, 16);
    wav.resize(wav.size() - 20);
    EXPECT_THROW(ClipFromBytes(wav), engine::AudioHeaderError);

    auto ogg = ReadFile(FixturePath("tone.ogg"));
    // The start of the file survives, so the clip can still be made and the error comes only from
    // decoding.
    ogg.resize(ogg.size() * 2 / 3);
    auto clip = ClipFromBytes(ogg, "cut.ogg");
    try {
        engine::EnsureDecoded(*clip);
        FAIL() << "a cut Ogg decoded";
    } catch (const AudioDecodeError& e) {
        EXPECT_NE(std::string(e.what()).find("cut.ogg"), std::string::npos) << e.what();
    }
    // A failed decode must not leave partial samples behind.
    EXPECT_FALSE(clip->hasSamples());

    // Sixty bytes cover the 28-byte first page header and the 30-byte identification packet,
    // enough to make a clip but not to set up a decoder.
    std::vector<std::uint8_t> header(ogg.begin(), ogg.begin() + 60);
    auto stub = ClipFromBytes(header, "stub.ogg");
    EXPECT_THROW(engine::EnsureDecoded(*stub), AudioDecodeError);
}

}  // namespace
}  // namespace audiotest
