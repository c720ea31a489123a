// The microphone: recordings from the tone and file devices advance with the realtime clock into
// the clip, stop by themselves when a clip that does not loop is full, wrap when it loops, and
// refuse unknown devices and missing microphones with an error.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "audio_fixture.h"
#include "engine/audio/microphone.h"
#include "tests/framework/temp_dir.h"

namespace audiotest {
namespace {

using engine::Microphone;

class MicrophoneTest : public AudioTest {};

TEST_F(MicrophoneTest, AToneRecordingFollowsTheClockUntilTheClipIsFull) {
    Microphone::SetDevices({engine::MakeToneMicrophone("Tone", 1000.f, 0.5f)});
    ASSERT_EQ(Microphone::devices(), std::vector<std::string>{"Tone"});
    auto clip = Microphone::Start(std::nullopt, false, 2, 8000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 16000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(Microphone::GetPosition(std::nullopt), 0);
    SetClock(0.5);
    EXPECT_TRUE(Microphone::IsRecording("Tone"));
    EXPECT_EQ(Microphone::GetPosition("Tone"), 4000);
    std::vector<float> got(8);
    ASSERT_TRUE(clip->GetData(got, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(got[i], 0.5 * std::sin(2 * std::numbers::pi * 1000.0 * i / 8000.0), 1e-6) << i;
    SetClock(5.0);
    EXPECT_FALSE(Microphone::IsRecording("Tone"));
    EXPECT_EQ(Microphone::GetPosition("Tone"), 0);
    EXPECT_EQ(Microphone::EndedAt("Tone"), 16000);
    ASSERT_TRUE(clip->GetData(got, 15992));
    EXPECT_NE(got[7], 0.f);  // filled to its last sample
}

TEST_F(MicrophoneTest, ALoopingRecordingWrapsAndEndKeepsWhatArrived) {
    auto clip = Microphone::Start(std::nullopt, true, 1, 1000);
    ASSERT_TRUE(clip);
    SetClock(1.25);
    EXPECT_TRUE(Microphone::IsRecording(std::nullopt));
    EXPECT_EQ(Microphone::GetPosition(std::nullopt), 250);
    SetClock(1.5);
    Microphone::End(std::nullopt);
    EXPECT_FALSE(Microphone::IsRecording(std::nullopt));
    std::vector<float> all(1000);
    ASSERT_TRUE(clip->GetData(all, 0));
    EXPECT_NE(all[499], 0.f);
}

TEST_F(MicrophoneTest, AWavFileDeviceRecordsTheFileThenSilence) {
    TempDir dir;  // the suite's whole run may run beside this test
    const std::string path = dir.str("mic_source.wav");
    {
        const auto bytes = WavBytes({0.5f, 0.5f, -0.25f, -0.25f}, 2, 4, 16);  // 2 frames at 4 Hz
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Microphone::SetDevices({engine::MakeWavFileMicrophone(path)});
    auto clip = Microphone::Start(path, false, 1, 8);
    ASSERT_TRUE(clip);
    SetClock(1.0);
    EXPECT_FALSE(Microphone::IsRecording(path));  // the one-second clip is full
    std::vector<float> got(8);
    ASSERT_TRUE(clip->GetData(got, 0));
    EXPECT_NEAR(got[0], 0.5f, 1e-4);
    EXPECT_NEAR(got[1], 0.125f, 1e-4);  // halfway to the second frame
    EXPECT_NEAR(got[2], -0.25f, 1e-4);
    EXPECT_EQ(got[5], 0.f);
    std::remove(path.c_str());
    EXPECT_THROW(engine::MakeWavFileMicrophone(path), std::runtime_error);
}

TEST_F(MicrophoneTest, UnknownDevicesNoMicrophoneAndBadLengthsGiveNoClip) {
    EXPECT_FALSE(Microphone::Start("Nope", false, 1, 8000));
    EXPECT_FALSE(Microphone::Start(std::nullopt, false, 0, 8000));
    EXPECT_FALSE(Microphone::Start(std::nullopt, false, 1, -5));
    Microphone::SetDevices({});
    EXPECT_TRUE(Microphone::devices().empty());
    EXPECT_FALSE(Microphone::Start(std::nullopt, false, 1, 8000));
    EXPECT_FALSE(Microphone::IsRecording(std::nullopt));
    EXPECT_EQ(errors.size(), 4u);
}

}  // namespace
}  // namespace audiotest
