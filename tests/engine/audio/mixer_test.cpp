// Sources mixed into a buffer: volume, pitch, loop, one-shots, pause and stop, 3D attenuation by
// the listener's distance, filters on the source's object; and the null output's own thread while
// the main thread changes what plays.
#include <chrono>
#include <cmath>
#include <thread>

#include "audio_fixture.h"
#include "engine/audio/audio_filter.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace audiotest {
namespace {

using engine::AudioSource;
using engine::GameObject;

// Doubles each sample in place, so a filtered source shows up in a mix as exactly twice its normal
// level. The members are atomic because in the null output test the callback runs on the output's
// thread, not on the test's.
class Doubler : public engine::AudioFilter {
public:
    void OnAudioFilterRead(std::span<float> data, int channels) override {
        calls.fetch_add(1);
        lastChannels.store(channels);
        for (float& s : data) s *= 2.f;
    }
    std::atomic<int> calls{0};
    std::atomic<int> lastChannels{0};
};

class Mixing : public AudioTest {
protected:
    // Makes an object with one AudioSource on it and plays nothing yet. The local pointer ends
    // with this call, so `objects` is what keeps the object, and with it the returned raw pointer,
    // alive. The newest object is always last in the list, and the null output test relies on that
    // when it destroys objects.back().
    AudioSource* Source(std::shared_ptr<engine::AudioClip> clip, const char* name = "speaker") {
        auto go = GameObject::Create(name);
        auto* s = go->AddComponent<AudioSource>();
        s->set_clip(std::move(clip));
        objects.push_back(go);
        return s;
    }
    std::vector<std::shared_ptr<GameObject>> objects;
};

TEST_F(Mixing, VolumeScalesBothChannelsAndTheClipEndsOnTime) {
    AudioSource* s = Source(ConstantClip(0.5f, 100));
    s->set_volume(0.5f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    auto out = Render(150);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    // Samples are interleaved, so frame f has its left sample at 2 * f and its right one at 2 * f
    // + 1. Frame 99 is the last of the 100-frame clip and frame 100 the first silent one.
    EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Mixing, StereoClipsKeepTheirSidesAndTwoSourcesAdd) {
    auto stereo = engine::AudioClip::Create("lr", 10, 2, 8000);
    std::vector<float> lr;
    for (int i = 0; i < 10; ++i) lr.insert(lr.end(), {0.1f, -0.2f});
    stereo->SetData(lr, 0);
    Source(stereo)->Play();
    Source(ConstantClip(0.3f, 10), "other")->Play();
    auto out = Render(4);
    // Left is 0.1 + 0.3 and right is -0.2 + 0.3. The constant clip adds the same amount to both
    // sides.
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[1], 0.1f);
}

TEST_F(Mixing, PitchAndClipRateChangeHowFastTheClipIsRead) {
    struct Case {
        float pitch;
        int rate;
        std::size_t audibleFrames;
    };
    // The expected count is 80 / (pitch * rate / 8000): pitch 2 halves it to 40, pitch 0.5 doubles
    // it to 160, and a 16000 Hz clip at pitch 1 is also read two samples per output frame, giving
    // 40.
    for (const Case& c : {Case{1.f, 8000, 80}, Case{2.f, 8000, 40}, Case{0.5f, 8000, 160}, Case{1.f, 16000, 40}}) {
        engine::AudioMixer::Instance().Reset();
        AudioSource* s = Source(ConstantClip(1.f, 80, 1, c.rate));
        s->set_pitch(c.pitch);
        s->Play();
        auto out = Render(400);
        std::size_t audible = 0;
        // The clip is a constant 1, so a left sample that is not zero marks a frame in which the
        // clip still sounded. One frame of tolerance is left for how the end is rounded.
        for (std::size_t i = 0; i < 400; ++i) audible += out[2 * i] != 0.f;
        EXPECT_NEAR(static_cast<double>(audible), static_cast<double>(c.audibleFrames), 1.0)
            << "pitch " << c.pitch << " at " << c.rate;
    }
}

TEST_F(Mixing, PitchInterpolatesBetweenSamples) {
    auto ramp = engine::AudioClip::Create("ramp", 4, 1, 8000);
    ramp->SetData(std::vector<float>{0.f, 0.4f, 0.8f, 0.8f}, 0);
    AudioSource* s = Source(ramp);
    s->set_pitch(0.5f);
    s->Play();
    auto out = Render(4);
    // At half pitch the read positions are 0, 0.5, 1 and 1.5, so every second output frame lies
    // midway between two samples: 0.2 between 0 and 0.4, then 0.6 between 0.4 and 0.8.
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_FLOAT_EQ(out[2], 0.2f);
    EXPECT_FLOAT_EQ(out[4], 0.4f);
    EXPECT_FLOAT_EQ(out[6], 0.6f);
}

TEST_F(Mixing, LoopingClipsWrapAndStopEndsThem) {
    auto clip = engine::AudioClip::Create("step", 3, 1, 8000);
    clip->SetData(std::vector<float>{0.1f, 0.2f, 0.3f}, 0);
    AudioSource* s = Source(clip);
    s->set_loop(true);
    s->Play();
    auto out = Render(7);
    // Seven frames cross the end of the three-frame clip twice. Each wrap must go straight from
    // 0.3 to 0.1, with no silent or repeated frame between them.
    const float want[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[2 * i], want[i]) << i;
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(Render(2)[0], 0.f);
}

// A clip in memory is mixed where its samples lie, a streamed one through the voice's buffer:
// the same samples must sound the same, through loop wraps and pitch changes on the way.
TEST_F(Mixing, InMemoryAndStreamedClipsOfTheSameSamplesMixAlike) {
    const std::int64_t frames = 11 * 8000;  // long enough to be streamed from its bytes
    std::vector<float> samples(static_cast<std::size_t>(frames));
    // A sawtooth with a period of 997 samples, so a read that is off by a few frames gives other
    // values. The period does not divide 88000, so the wrap from the last sample to the first is a
    // break in the pattern too.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 997) / 997.f - 0.5f;
    auto inMemory = engine::AudioClip::Create("memory", frames, 1, 8000);
    inMemory->SetData(samples, 0);
    auto streamed = ClipFromBytes(WavBytes(samples, 1, 8000, 32), "streamed");
    ASSERT_TRUE(engine::IsStreamed(*streamed));
    auto play = [&](std::shared_ptr<engine::AudioClip> clip) {
        // Both sources loop and stay alive in `objects`, so without the reset the first would
        // still be heard in the second recording.
        engine::AudioMixer::Instance().Reset();
        AudioSource* s = Source(std::move(clip));
        s->set_loop(true);
        s->set_volume(0.7f);
        s->Play();
        std::vector<float> all;
        // The first two blocks read 40333 clip frames and the four at half pitch read 2 more. The
        // block of 50000 therefore starts at 40335 and meets the clip's end at 88000 after 47665
        // frames.
        const std::size_t blocks[] = {333, 40000, 4, 50000, 777};  // the fourth wraps
        const float pitches[] = {1.f, 1.f, 0.5f, 1.f, 1.f};
        for (std::size_t b = 0; b < std::size(blocks); ++b) {
            s->set_pitch(pitches[b]);
            auto out = Render(blocks[b]);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    const auto fromMemory = play(inMemory);
    const auto fromStream = play(streamed);
    ASSERT_EQ(fromMemory.size(), fromStream.size());
    // The comparison is exact, with no tolerance: both paths must do the same arithmetic on the
    // same samples. ASSERT stops at the first difference instead of reporting up to 182228 of
    // them.
    for (std::size_t i = 0; i < fromMemory.size(); ++i) ASSERT_EQ(fromMemory[i], fromStream[i]) << "sample " << i;
}

TEST_F(Mixing, PauseHoldsThePlaceAndUnPauseGoesOn) {
    auto clip = engine::AudioClip::Create("step", 4, 1, 8000);
    clip->SetData(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}, 0);
    AudioSource* s = Source(clip);
    s->Play();
    // Index 2 is the left sample of the second frame, so two of the four samples are used up
    // before the pause.
    EXPECT_FLOAT_EQ(Render(2)[2], 0.2f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(Render(3)[0], 0.f);
    s->UnPause();
    // The three frames rendered while paused did not move the read position, so playback goes on
    // with the third sample.
    EXPECT_FLOAT_EQ(Render(1)[0], 0.3f);
}

TEST_F(Mixing, OneShotsLayerOverThePlayingClipAndOutliveAReplay) {
    AudioSource* s = Source(ConstantClip(0.25f, 100));
    s->Play();
    s->PlayOneShot(ConstantClip(0.5f, 4), 0.5f);
    auto out = Render(6);
    // While both sound the level is 0.25 + 0.5 * 0.5 = 0.5. The one-shot is four frames long, so
    // from frame 4 on only the main clip's 0.25 is left.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 4], 0.25f);
    s->PlayOneShot(ConstantClip(0.5f, 10), 1.f);
    s->Play();  // restarts the main clip, the one-shot goes on
    // Six frames were already rendered when the second one-shot began. The replayed clip gives
    // 0.25 and the surviving one-shot 0.5; had Play() cut it off, the result would be 0.25.
    EXPECT_FLOAT_EQ(Render(1)[0], 0.75f);
}

TEST_F(Mixing, DistanceToTheListenerAttenuates3DSources) {
    auto ear = GameObject::Create("ear");
    ear->AddComponent<engine::AudioListener>();
    objects.push_back(ear);
    struct Case {
        float blend, distance, expected;
    };
    // Inverse distance from minDistance 1, held beyond maxDistance 8; blended with the 2D gain.
    for (const Case& c : {Case{1.f, 0.5f, 1.f}, Case{1.f, 4.f, 0.25f}, Case{1.f, 20.f, 0.125f}, Case{0.5f, 4.f, 0.625f},
                          Case{0.f, 4.f, 1.f}}) {
        engine::AudioMixer::Instance().SetListener(true, {});
        AudioSource* s = Source(ConstantClip(1.f, 10));
        s->transform()->set_position({0, 0, c.distance});
        s->set_maxDistance(8.f);
        s->set_spatialBlend(c.blend);
        s->Play();
        auto out = Render(1);
        // Distance 4 gives 1/4, distance 20 is held at 8 and gives 1/8, and 0.5 is raised to
        // minDistance and gives 1. Blend 0.5 at distance 4 is 0.5 * 1 + 0.5 * 0.25 = 0.625.
        EXPECT_NEAR(out[0], c.expected, 1e-6) << "blend " << c.blend << " at " << c.distance;
        EXPECT_NEAR(out[1], c.expected, 1e-6) << "blend " << c.blend << " at " << c.distance;
        // Only one of the clip's ten frames has been rendered, and `objects` keeps the source
        // alive, so without Stop() it would add to the next case.
        s->Stop();
    }
}

TEST_F(Mixing, ThreeDSourcesPanByTheListenersOrientation) {
    auto ear = GameObject::Create("ear");
    auto* listener = ear->AddComponent<engine::AudioListener>();
    objects.push_back(ear);
    struct Case {
        float earYaw;  // degrees about y; 90 turns the ear's right towards -z
        engine::Vector3 at;
        float blend, left, right;
    };
    // The near side stays at full level and the far side loses the part of the direction that
    // points sideways. At 45 degrees that part is sqrt(0.5), leaving the far side about 0.293.
    // Blend scales the loss: a source fully to the right at blend 0.5 leaves 0.5 on the left.
    const float side45 = 1.f - std::sqrt(0.5f);
    // minDistance 1 and sources at distance 1, so only the pan shapes the sides.
    for (const Case& c :
         {Case{0, {1, 0, 0}, 1.f, 0.f, 1.f}, Case{0, {-1, 0, 0}, 1.f, 1.f, 0.f}, Case{0, {0, 0, 1}, 1.f, 1.f, 1.f},
          Case{0, {0, 0, -1}, 1.f, 1.f, 1.f}, Case{0, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}, 1.f, side45, 1.f},
          Case{90, {1, 0, 0}, 1.f, 1.f, 1.f}, Case{90, {0, 0, -1}, 1.f, 0.f, 1.f}, Case{180, {1, 0, 0}, 1.f, 1.f, 0.f},
          Case{0, {1, 0, 0}, 0.5f, 0.5f, 1.f}, Case{0, {1, 0, 0}, 0.f, 1.f, 1.f}}) {
        ear->transform()->set_rotation(engine::Quaternion::Euler(0, c.earYaw, 0));
        // Called by hand because the test steps no frames, and the mixer must know the new
        // rotation before the next Render.
        listener->LateUpdate();
        AudioSource* s = Source(ConstantClip(1.f, 10));
        s->transform()->set_position(c.at);
        s->set_spatialBlend(c.blend);
        s->Play();
        auto out = Render(1);
        EXPECT_NEAR(out[0], c.left, 1e-5) << "yaw " << c.earYaw << " blend " << c.blend;
        EXPECT_NEAR(out[1], c.right, 1e-5) << "yaw " << c.earYaw << " blend " << c.blend;
        s->Stop();
    }
}

TEST_F(Mixing, StereoClipsPannedKeepTheirSidesApart) {
    auto ear = GameObject::Create("ear");
    ear->AddComponent<engine::AudioListener>();
    objects.push_back(ear);
    auto stereo = engine::AudioClip::Create("lr", 10, 2, 8000);
    std::vector<float> lr;
    for (int i = 0; i < 10; ++i) lr.insert(lr.end(), {0.4f, 0.8f});
    stereo->SetData(lr, 0);
    AudioSource* s = Source(stereo);
    s->transform()->set_position({-2, 0, 0});
    // Matches the source's distance of 2, so distance takes nothing away and only the pan is
    // tested. The left result must be the clip's own left sample, 0.4, with nothing of the 0.8
    // from its right side moved over.
    s->set_minDistance(2.f);
    s->set_spatialBlend(1.f);
    s->Play();
    auto out = Render(1);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[1], 0.f);
}

TEST_F(Mixing, FiltersOnTheObjectProcessItsSourceUntilDisabledOrDestroyed) {
    AudioSource* s = Source(ConstantClip(0.25f, 100));
    auto* filter = s->gameObject()->AddComponent<Doubler>();
    AudioSource* plain = Source(ConstantClip(0.125f, 100), "plain");
    s->Play();
    plain->Play();
    // Only the filtered source is doubled: 2 * 0.25 + 0.125 = 0.625. A filter applied to the whole
    // mix would give 0.75, and with no filter the sum is 0.375.
    EXPECT_FLOAT_EQ(Render(1)[0], 0.625f);
    EXPECT_EQ(filter->lastChannels.load(), 2);
    filter->set_enabled(false);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.375f);
    filter->set_enabled(true);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.625f);
    engine::Object::DestroyImmediate(filter);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.375f);
}

TEST_F(Mixing, AClipThatDoesNotDecodeLogsAndPlaysNothing) {
    auto ogg = ReadFile(FixturePath("tone.ogg"));
    // Cutting the bytes in half leaves a clip that can still be made but fails once it is played.
    // The single logged error must name the clip.
    ogg.resize(ogg.size() / 2);
    AudioSource* s = Source(ClipFromBytes(ogg, "half.ogg"));
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("half.ogg"), std::string::npos);
}

TEST_F(Mixing, StreamedOggPlaysToItsEnd) {
    AudioSource* s = Source(ClipFromBytes(ReadFile(FixturePath("long_tone.ogg")), "long"));
    s->Play();
    std::size_t rendered = 0;
    // The limit of 160000 frames ends the loop even if the source never reports its end. A total
    // of 89000 means the source still counted as playing after 88 blocks and finished in the next
    // one.
    while (s->isPlaying() && rendered < 20 * 8000) {
        Render(1000);
        rendered += 1000;
    }
    EXPECT_EQ(rendered, 89000u);  // 11 s at 8000 Hz, in blocks of 1000
}

TEST_F(Mixing, TheNullOutputMixesOnItsOwnThreadWhileTheMainThreadChangesSources) {
    auto out = std::make_unique<engine::NullAudioOutput>(64);
    // The mixer takes ownership of the output, so this raw pointer is valid only until
    // StopOutput().
    auto* null = out.get();
    engine::AudioMixer::Instance().StartOutput(std::move(out));
    auto clip = ConstantClip(0.1f, 800);
    for (int round = 0; round < 40; ++round) {
        AudioSource* s = Source(clip, "busy");
        auto* f = s->gameObject()->AddComponent<Doubler>();
        s->set_loop(true);
        s->Play();
        s->PlayOneShot(clip, 0.5f);
        s->set_volume(0.3f);
        // Gives the output's thread a chance to mix this source and its filter before they are
        // changed and destroyed under it.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        f->set_enabled(false);
        s->Pause();
        engine::Object::DestroyImmediate(objects.back().get());
        objects.pop_back();
    }
    // The 40 rounds sleep for only about 20 ms in all, which may pass before the new thread is
    // first scheduled, so the test waits up to five seconds for the first frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (null->framesRendered() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read before StopOutput(), which frees the object that `null` points to.
    const std::int64_t rendered = null->framesRendered();
    engine::AudioMixer::Instance().StopOutput();  // joins the thread and frees the output
    EXPECT_GT(rendered, 0);
}

}  // namespace
}  // namespace audiotest
