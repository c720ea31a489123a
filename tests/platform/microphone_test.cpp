// Voice clips: the PCM format both ways, recordings from the tone microphone on a settable clock
// (active and passive stops, no microphone, a failing capture), the level window, playback at
// 8000 Hz, the gain filter on a table of gains, a recording saved to a file and decoded back, and
// the two classes from scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>

#include "binding/engine_classes.h"
#include "binding/lua.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/microphone.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "platform/audio_volume_filter.h"
#include "platform/microphone_extend.h"
#include "platform/platform_bindings.h"
#include "scripting/engine_audio_bindings.h"
#include "tests/framework/temp_dir.h"

namespace platform_test {
namespace {

using engine::Bytes;
using engine::Microphone;
using hall::AudioVolumeFilter;
using hall::MicrophoneExtend;

// A microphone whose capture fails after `samples` samples.
class FailingMicrophone : public engine::MicrophoneDevice {
public:
    explicit FailingMicrophone(int samples) : samples_(samples) {}
    std::string name() const override { return "Failing"; }
    // The argument of Open is ignored: the stream delivers its samples without regard to rate or
    // clock.
    std::unique_ptr<engine::CaptureStream> Open(int) override {
        struct Stream : engine::CaptureStream {
            int left;
            // Hands over all samples in the first call and returns false to report the capture as
            // over. Clearing left makes a repeated call add nothing.
            bool Pull(std::vector<float>& out) override {
                out.insert(out.end(), static_cast<std::size_t>(left), 0.25f);
                left = 0;
                return false;
            }
        };
        auto s = std::make_unique<Stream>();
        s->left = samples_;
        return s;
    }

private:
    int samples_;
};

// Gives each test fresh engine state, a mixer at 8000 Hz, a clock that moves only when the test
// sets it, and an object with a MicrophoneExtend. Completed recordings collect in results and
// durations, one entry each at the same index.
class Voice : public ::testing::Test {
protected:
    void SetUp() override {
        // These are process-wide, so whatever an earlier test left behind has to go before the
        // component is created.
        engine::Player::ResetForTests();
        engine::MainThread::ResetForTests();
        engine::Debug::ResetForTests();
        engine::AudioMixer::Instance().Reset();
        engine::AudioMixer::Instance().set_sampleRate(8000);
        engine::Microphone::ResetForTests();
        engine::RegisterAudioTypes();
        hall::RegisterMicrophoneTypes();
        // The clock reads the fixture's own field through this, so TearDown has to replace it
        // before the fixture is gone.
        engine::Time::SetRealtimeClock([this] { return now; });
        handler = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
        object = engine::GameObject::Create("voice");
        mic = object->AddComponent<MicrophoneExtend>();
        mic->RegisterOnRecordComplete([this](const Bytes& b, float seconds) {
            results.push_back(b);
            durations.push_back(seconds);
        });
    }
    void TearDown() override {
        // The handler writes to logs through this and must not outlive the fixture.
        engine::Debug::RemoveHandler(handler);
        object.reset();
        engine::Player::ResetForTests();
        engine::AudioMixer::Instance().Reset();
        engine::Microphone::ResetForTests();
        engine::Time::SetRealtimeClock({});
        engine::Debug::ResetForTests();
    }
    // One frame at the clock's new time.
    void Frame(double at) {
        // The clock moves before the step, so the component's update sees the new time. The step's
        // own delta stays 1/30 s however far the clock jumps, and the amount recorded follows the
        // clock.
        now = at;
        engine::Player::Current().Step(1.f / 30.f);
    }
    // Matches part of a message, so a test need not repeat the whole text.
    bool Logged(const std::string& text) const {
        for (const auto& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // In seconds, as the realtime clock reports it.
    double now = 0;
    std::uint64_t handler = 0;
    std::vector<std::string> logs;
    std::shared_ptr<engine::GameObject> object;
    // Owned by object, and dangling once a test destroys the component.
    MicrophoneExtend* mic = nullptr;
    std::vector<Bytes> results;
    std::vector<float> durations;
};

TEST_F(Voice, FloatsBecomeLittleEndianSixteenBitSamplesTruncatedAndWrapped) {
    struct Case {
        float in;
        std::uint8_t lo, hi;
    };
    // Each sample is multiplied by 32768, cut towards zero and reduced to its low 16 bits, low
    // byte first. 0.999 gives 32735, which is 0x7FDF. 1.0 gives 32768, which wraps to 0x8000, the
    // same bytes as -1.0. NaN and infinity give 0.
    const Case cases[] = {{0.5f, 0x00, 0x40},
                          {-0.25f, 0x00, 0xE0},
                          {1.0f, 0x00, 0x80},
                          {-1.0f, 0x00, 0x80},
                          {0.00002f, 0x00, 0x00},
                          {-0.00004f, 0xFF, 0xFF},
                          {0.999f, 0xDF, 0x7F},
                          {std::numeric_limits<float>::quiet_NaN(), 0x00, 0x00},
                          {std::numeric_limits<float>::infinity(), 0x00, 0x00}};
    for (const Case& c : cases) {
        const float in[] = {c.in};
        const Bytes out = MicrophoneExtend::FloatArrayToByteArray(in);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], c.lo) << c.in;
        EXPECT_EQ(out[1], c.hi) << c.in;
    }
}

TEST_F(Voice, BytesBecomeAClipNamedClipAndBackThroughBase64) {
    const Bytes bytes{0x00, 0x40, 0x00, 0xE0, 0xFF, 0x7F, 0x11};  // odd: the last byte is dropped
    auto clip = MicrophoneExtend::ByteToAudioClip(bytes, 11025);
    EXPECT_EQ(clip->name(), "_clip");
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 11025);
    std::vector<float> s(3);
    ASSERT_TRUE(clip->GetData(s, 0));
    // The bytes pair up as 0x4000, 0xE000 and 0x7FFF, read as signed numbers and divided by 32768:
    // 16384 gives 0.5 and -8192 gives -0.25.
    EXPECT_EQ(s, (std::vector<float>{0.5f, -0.25f, 32767.f / 32768.f}));
    // The way back is exact, because dividing a 16-bit number by 32768 loses nothing in a float.
    // Only the odd last byte is missing.
    EXPECT_EQ(MicrophoneExtend::AudioClipToByte(clip.get()), Bytes(bytes.begin(), bytes.end() - 1));
    const std::string text = MicrophoneExtend::AudioClipToBase64(clip.get());
    EXPECT_EQ(text, "AEAA4P9/");
    EXPECT_EQ(MicrophoneExtend::AudioClipToByte(MicrophoneExtend::Base64ToAudioClip(text, 8000).get()),
              Bytes(bytes.begin(), bytes.end() - 1));
    // One byte is half a sample, so the clip is empty rather than null.
    EXPECT_EQ(MicrophoneExtend::ByteToAudioClip({0x01}, 8000)->samples(), 0);
}

TEST_F(Voice, AnActiveStopAfterOneAndAHalfSecondsGivesWhatWasRecorded) {
    // There is no Init call before this: StartRecord initializes the component itself, as the next
    // line checks.
    mic->StartRecord();
    EXPECT_TRUE(mic->IsInitialized());
    EXPECT_EQ(mic->useDevice(), "Tone");
    Frame(0.5);
    Frame(1.5);
    mic->StopRecord(false);
    ASSERT_EQ(results.size(), 1u);
    // 1.5 s at 8000 samples per second and two bytes per sample make 24000 bytes. The unfilled
    // rest of the clip is not delivered.
    EXPECT_EQ(results[0].size(), 24000u);
    EXPECT_FLOAT_EQ(durations[0], 1.5f);
    EXPECT_FALSE(Microphone::IsRecording(std::nullopt));
    mic->StopRecord(false);  // idle: nothing happens
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Voice, AFullClipCompletesPassivelyWithTheWholeClip) {
    mic->StartRecord();
    Frame(10);
    // Past the 30 s the clip holds. The component notices on its own that the microphone has
    // stopped, without a StopRecord call, and delivers 30 * 8000 * 2 = 480000 bytes.
    Frame(31);
    EXPECT_TRUE(Logged("Microphone is not recording, stop record"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].size(), 480000u);
    EXPECT_FLOAT_EQ(durations[0], 30.f);
    EXPECT_FALSE(mic->isRecording());
}

TEST_F(Voice, WithoutAMicrophoneTheFirstFrameEndsTheRecordingEmpty) {
    Microphone::SetDevices({});
    mic->StartRecord();
    // The error is logged by StartRecord itself, but the completion callback waits for the next
    // frame, so a caller still gets one result.
    EXPECT_TRUE(Logged("Can not find any microphone devices"));
    EXPECT_FALSE(mic->IsInitialized());
    Frame(0.1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].empty());
    EXPECT_EQ(durations[0], 0.f);
}

TEST_F(Voice, AFailedCaptureDeliversOnlyWhatArrivedForHowLongItRan) {
    Microphone::SetDevices({std::make_shared<FailingMicrophone>(16000)});
    mic->StartRecord();
    Frame(0.1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].size(), 32000u);
    // The duration comes from the samples and not from the clock, which stands at 0.1 s: 16000
    // samples at 8000 Hz are 2 s, or 32000 bytes.
    EXPECT_FLOAT_EQ(durations[0], 2.f);
}

TEST_F(Voice, DevicesAreChosenByIndexOnceTheListIsRead) {
    // Before Init there is no device list to index, so this throws. After Init a bad index is
    // merely logged.
    EXPECT_THROW(mic->SetUseMicrophoneDevice(0), engine::ScriptError);
    // Has to come before Init, which reads the device list.
    Microphone::SetDevices({engine::MakeToneMicrophone("A"), engine::MakeToneMicrophone("B")});
    mic->Init();
    EXPECT_EQ(mic->GetMicrophoneDevices(), (std::vector<std::string>{"A", "B"}));
    mic->SetUseMicrophoneDevice(1);
    EXPECT_EQ(mic->useDevice(), "B");
    mic->SetUseMicrophoneDevice(2);
    EXPECT_TRUE(Logged("SetUseMicrophoneDevice index error, devices lenght:2"));
    // The refused index 2 leaves the earlier choice in place.
    EXPECT_EQ(mic->useDevice(), "B");
}

TEST_F(Voice, TheLevelIsTheLargestPositiveSampleOfTheWindowOnceEnoughIsRecorded) {
    // A 1000 Hz tone at 8000 Hz: its peak 0.5 comes two samples into each cycle.
    std::vector<float> levels;
    Microphone::SetDevices({engine::MakeToneMicrophone("Tone", 1000.f, 0.5f)});
    mic->RegisterOnRecordVolumeChange([&](float level) { levels.push_back(level); });
    mic->recordVolumeSampleLength = 4;
    mic->StartRecord();
    // The extra half sample keeps the position from falling on either side of a whole number
    // through rounding. The level needs a position above 2 * length + 1, and here the two are
    // equal.
    Frame(9.5 / 8000);     // position 9 = 2 x 4 + 1: still 0
    // The window starts at position - length - 1, here 14 - 4 - 1 = 9. With eight samples per
    // cycle the peaks fall on 2, 10 and so on up to 4002.
    Frame(14.5 / 8000);    // position 14: the window [9, 13) holds the peak at 10
    Frame(4005.5 / 8000);  // position 4005: the window [4000, 4004) holds the peak at 4002
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], 0.f);
    EXPECT_NEAR(levels[1], 0.5f, 1e-6);
    EXPECT_NEAR(levels[2], 0.5f, 1e-6);
    // An empty window has no largest sample, so the level has to be 0 and not the last one
    // reported.
    mic->recordVolumeSampleLength = 0;
    Frame(0.6);
    EXPECT_EQ(levels.back(), 0.f);
    mic->recordVolumeSampleLength = 128;
    Frame(40);  // the clip is full: the passive stop's frame reports 0
    EXPECT_EQ(levels.back(), 0.f);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Voice, NegativeSwingsDoNotCountTowardsTheLevel) {
    struct Negative : engine::MicrophoneDevice {
        std::string name() const override { return "Negative"; }
        std::unique_ptr<engine::CaptureStream> Open(int) override {
            struct S : engine::CaptureStream {
                bool Pull(std::vector<float>& out) override {
                    // Each pull adds 300 samples whatever the clock says, and returning true keeps
                    // the capture running.
                    out.insert(out.end(), 300, -0.75f);
                    return true;
                }
            };
            return std::make_unique<S>();
        }
    };
    Microphone::SetDevices({std::make_shared<Negative>()});
    std::vector<float> levels;
    mic->RegisterOnRecordVolumeChange([&](float level) { levels.push_back(level); });
    mic->StartRecord();
    Frame(0.1);
    Frame(0.2);
    ASSERT_EQ(levels.size(), 2u);
    // A level taken from absolute values would be 0.75 here. The search for the maximum starts at
    // 0, so negative samples cannot raise or lower it.
    EXPECT_EQ(levels[1], 0.f);
}

TEST_F(Voice, PlayAudioPlaysAtEightThousandHertzWhateverTheRecordingRate) {
    // Differs from the playback rate on purpose: if it leaked into the clip, the 80 samples would
    // last 40 frames at the mixer's rate and the check on frame 79 would fail.
    mic->sampleRate = 16000;
    Bytes bytes;
    for (int i = 0; i < 80; ++i) bytes.insert(bytes.end(), {0x00, 0x40});  // 80 samples of 0.5
    mic->PlayAudio(bytes);
    ASSERT_NE(mic->audioClip(), nullptr);
    EXPECT_EQ(mic->audioClip()->frequency(), 8000);
    EXPECT_EQ(mic->GetAudioSource()->clip(), mic->audioClip());
    mic->SetAudioSourceVolume(0.5f);
    // The mixer writes interleaved stereo, so frame n has its left sample at index 2 * n.
    std::vector<float> out(2 * 100);
    engine::AudioMixer::Instance().Render(out);
    // The sample 0.5 times the source volume 0.5.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 79], 0.25f);  // 80 frames at the mixer's 8000 Hz: played at its own rate
    EXPECT_FLOAT_EQ(out[2 * 80], 0.f);
    mic->PlayAudio({});  // an empty result plays nothing
    EXPECT_FALSE(mic->GetAudioSource()->isPlaying());
}

TEST_F(Voice, TheGainFilterScalesAndClipsEveryChannel) {
    auto* filter = object->AddComponent<AudioVolumeFilter>();
    EXPECT_FLOAT_EQ(filter->gain(), 1.5f);
    struct Case {
        float gain, left, right, outLeft, outRight;
    };
    // The first two cases swap the channels, so clipping on either side is covered: 0.8 * 1.5 =
    // 1.2 is cut to 1. The last one clips at the lower end, where -0.5 * 4 = -2 becomes -1.
    const Case cases[] = {{1.5f, 0.8f, -0.2f, 1.0f, -0.3f},
                          {1.5f, -0.2f, 0.8f, -0.3f, 1.0f},
                          {0.f, 0.8f, -0.9f, 0.f, -0.f},
                          {1.f, 0.4f, -1.f, 0.4f, -1.f},
                          {4.f, -0.5f, 0.1f, -1.f, 0.4f}};
    for (const Case& c : cases) {
        filter->set_gain(c.gain);
        // Two equal stereo frames, so a filter that stopped after the first would be noticed.
        float block[] = {c.left, c.right, c.left, c.right};
        filter->OnAudioFilterRead(block, 2);
        for (int i = 0; i < 4; i += 2) {
            EXPECT_FLOAT_EQ(block[i], c.outLeft) << "gain " << c.gain;
            EXPECT_FLOAT_EQ(block[i + 1], c.outRight) << "gain " << c.gain;
        }
    }
    filter->set_gain(2.f);
    EXPECT_THROW(filter->set_gain(-1.f), std::invalid_argument);
    // NaN needs its own case, since a plain test for gain < 0 is false for it.
    EXPECT_THROW(filter->set_gain(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    // The refused values must not have replaced the 2 set before them.
    EXPECT_FLOAT_EQ(filter->gain(), 2.f);
}

TEST_F(Voice, TheGainFilterAmplifiesWhatTheObjectsSourcePlays) {
    object->AddComponent<AudioVolumeFilter>();
    // The filter sits on the same object as the source that PlayAudio uses, so it works on that
    // source's output before the mixer returns it.
    mic->PlayAudio(MicrophoneExtend::FloatArrayToByteArray(std::vector<float>{0.5f, 0.8f, -0.2f}));
    std::vector<float> out(2 * 3);
    engine::AudioMixer::Instance().Render(out);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    // Index 3 is the right channel of frame 1: 0.8 * 1.5 = 1.2, clipped to 1.
    EXPECT_FLOAT_EQ(out[3], 1.f);
    // -0.2 has no exact 16-bit form and is stored as -6553 / 32768, so the product misses -0.3 by
    // a little.
    EXPECT_NEAR(out[4], -0.3f, 1e-4);
}

TEST_F(Voice, ARecordedToneSavedToAFileDecodesBackToTheTone) {
    Microphone::SetDevices({engine::MakeToneMicrophone("Tone", 440.f, 0.5f)});
    mic->StartRecord();
    Frame(0.25);
    mic->StopRecord(false);
    ASSERT_EQ(results.size(), 1u);
    TempDir dir;  // the suite's whole run may run beside this test
    const std::string path = dir.str("voice.pcm");
    // The stream is a temporary that closes at the end of this statement, so the data is on file
    // before it is read back. Binary mode keeps bytes equal to a line break from being translated.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(results[0].data()), static_cast<std::streamsize>(results[0].size()));
    std::ifstream in(path, std::ios::binary);
    const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    auto clip = MicrophoneExtend::ByteToAudioClip(saved, 8000);
    // 0.25 s at 8000 Hz. The count has to hold before the loop compares sample by sample.
    ASSERT_EQ(clip->samples(), 2000);
    std::vector<float> samples(2000);
    ASSERT_TRUE(clip->GetData(samples, 0));
    // Cutting to 16 bits loses less than one step of 1/32768, which is the tolerance.
    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR(samples[i], 0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / 8000.0), 1.0 / 32768) << i;
}

TEST_F(Voice, DestroyingTheComponentCallsItsHandlersAndEndsTheCapture) {
    int destroyed = 0;
    mic->RegisterOnObjectDestroy([&] { ++destroyed; });
    mic->StartRecord();
    Frame(0.5);
    // Leaves mic dangling, so the checks below use only the counter, the static microphone state
    // and the collected results.
    engine::Object::DestroyImmediate(mic);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(Microphone::IsRecording(std::nullopt));
    // Destroying the component in the middle of a recording drops it: the completion callback is
    // not called.
    EXPECT_TRUE(results.empty());
}

TEST_F(Voice, ScriptsRecordAndTheGainRefusesNegativeValues) {
    lua::State state;
    lua::RegisterEngineCore(state);
    hall::RegisterEngineAudioClasses(state);
    hall::RegisterMicrophoneBindings(state);
    state.Start();
    auto* filter = object->AddComponent<AudioVolumeFilter>();
    // Hands the fixture's own component and filter to the scripts as global functions, so both
    // languages work on the same objects and Frame can drive a recording that a script began.
    lua::ModuleBuilder(state, "").func("Mic", [this] { return mic; }).func("Filter", [filter] { return filter; });
    // The device choice is wrapped in pcall because it must fail before the component is
    // initialized. The sample rate has to be set before StartRecord to count for this recording.
    state.DoString(R"(
        mic = Mic()
        got = nil
        mic:RegisterOnRecordComplete(function(bytes, seconds) got = #bytes .. "/" .. seconds end)
        ok, err = pcall(function() mic:SetUseMicrophoneDevice(0) end)
        mic.sampleRate = 16000
        mic:StartRecord()
    )",
                   "=test");
    // 0.5 s at the script's 16000 Hz makes 8000 samples, so the callback reports "16000/0.5" when
    // the next script stops the recording.
    Frame(0.5);
    state.DoString(R"(
        mic:StopRecord(false)
        clip = mic:Base64ToAudioClip("AEAA4A==", 8000)
        pcm = mic:AudioClipToByte(clip)
        source = mic:GetAudioSource()
        mic:SetAudioSourceVolume(0.25)
        volume = source.volume
        devices = table.concat(Engine.Microphone.devices, ",")
        f = Filter()
        f.gain = 0.5
        bad = pcall(function() f.gain = -2 end)
        gain = f.gain
    )",
                   "=test");
    // Evaluates a Lua expression through a helper global and returns it as text. The string is
    // copied before the pop, because Lua keeps its memory valid only while the value can still be
    // reached.
    auto global = [&](const char* expr) {
        state.DoString(std::string("__v = tostring(") + expr + ")", "=show");
        lua_getglobal(state.L(), "__v");
        std::string v = lua_tostring(state.L(), -1);
        lua_pop(state.L(), 1);
        return v;
    };
    EXPECT_EQ(global("ok"), "false");
    // The message has to name Init, so a script author learns which call was left out.
    EXPECT_NE(global("err").find("Init"), std::string::npos);
    EXPECT_EQ(global("got"), "16000/0.5");
    // The Base64 text holds the bytes 00 40 00 E0. Lua counts from 1, so bytes 2 and 4 are the
    // high bytes 0x40 = 64 and 0xE0 = 224.
    EXPECT_EQ(global("#pcm .. ':' .. pcm:byte(2) .. ',' .. pcm:byte(4)"), "4:64,224");
    EXPECT_EQ(global("source ~= nil"), "true");
    EXPECT_EQ(global("volume"), "0.25");
    EXPECT_EQ(global("devices"), "Tone");
    // The exception from set_gain arrives in Lua as an error that pcall catches, and the gain
    // keeps its earlier 0.5.
    EXPECT_EQ(global("bad"), "false");
    EXPECT_EQ(global("gain"), "0.5");
}

}  // namespace
}  // namespace platform_test
