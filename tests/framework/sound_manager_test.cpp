// Music and effects under Main: sources made on first use, clips from a real archive, volumes
// reaching the right sources, extra sources handed out and stopped.
#include "framework/sound_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_bundle.h"
#include "framework/resource_manager.h"
#include "host_fixture.h"
#include "tools/hallpack/pack.h"

namespace {

namespace fs = std::filesystem;
using HallFramework::TALMOREX_SoundManager;
using RM = HallFramework::TALMOREX_ResourceManager;

// A short 16-bit mono WAV.
std::string Wav() {
    // At 8000 samples a second, 800 samples last 0.1 s and take 1600 bytes.
    const std::uint32_t rate = 8000, samples = 800, bytes = samples * 2;
    std::string out = "RIFF";
    // Copies the value's memory as it stands, which gives the little-endian order WAV needs on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out the first 8 bytes: 44 bytes of header less 8 is 36, plus 1600 of
    // samples makes 1636.
    u32(36 + bytes);
    out += "WAVEfmt ";
    // The format block has a fixed order: 16 bytes long, PCM, one channel, sample rate, 16000
    // bytes a second, 2 bytes a frame, 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 16) * 1000));
    return out;
}

class SoundManager : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        TALMOREX_SoundManager::ResetForTests();
        const fs::path src = fs::path(tmp.str()) / "src";
        fs::create_directories(src);
        std::ofstream(src / "click.wav", std::ios::binary) << Wav();
        hallpack::PackFolder(src, fs::path(tmp.str()) / "hall_audio.u3d");
        RM::AddBundle("hall_audio.u3d", engine::AssetBundle::LoadFromFile(fs::path(tmp.str()) / "hall_audio.u3d"),
                      false);
        // Main must exist before a test plays anything, because the manager hangs its sources
        // under it.
        MakeMain();
        Frames(1);
    }
    void TearDown() override {
        // The sound manager lets go first, since unloading the archive destroys the clips its
        // sources may still use.
        TALMOREX_SoundManager::ResetForTests();
        RM::UnloadBundle("hall_audio", false);
        HostFixture::TearDown();
    }
};

TEST_F(SoundManager, SourcesLiveUnderMainAndVolumesReachTheirSources) {
    TALMOREX_SoundManager::PlayBacksound("click", false, "hall_audio");  // makes the sources, nothing else
    engine::AudioSource* music = TALMOREX_SoundManager::_audio.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->transform()->parent(), HallFramework::Main::Inst->transform());
    EXPECT_EQ(music->clip(), nullptr);
    EXPECT_EQ(TALMOREX_SoundManager::effectParent.get()->name(), "effectAudio");

    // Set while nothing plays, the volume must still apply to music started later.
    TALMOREX_SoundManager::SetBackMusicVolume(0.4f);
    TALMOREX_SoundManager::PlayBacksound("click", true, "hall_audio");
    EXPECT_TRUE(music->loop());
    EXPECT_NE(music->clip(), nullptr);
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);
    TALMOREX_SoundManager::PlayBacksound("click", false, "hall_audio");
    EXPECT_EQ(music->clip(), nullptr);

    engine::AudioSource* a = TALMOREX_SoundManager::PlayExtendSound("click", 0.9f, "hall_audio");
    engine::AudioSource* b = TALMOREX_SoundManager::PlayExtendSound("click", 0.8f, "hall_audio");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isPlaying());  // the caller starts it
    // Overrides the 0.9 and 0.8 given at creation and reaches the shared effect source too, but a
    // source made afterwards is not affected.
    TALMOREX_SoundManager::SetSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(a->volume(), 0.5f);
    EXPECT_FLOAT_EQ(b->volume(), 0.5f);
    EXPECT_FLOAT_EQ(TALMOREX_SoundManager::_effectAudio.get()->volume(), 0.5f);
    engine::AudioSource* c = TALMOREX_SoundManager::PlayExtendSound("click", 0.7f, "hall_audio");
    EXPECT_FLOAT_EQ(c->volume(), 0.7f);  // a new one starts at its own volume

    // Missing clips play nothing and raise nothing.
    EXPECT_EQ(TALMOREX_SoundManager::PlayExtendSound("nothing", 1, "hall_audio"), nullptr);
    TALMOREX_SoundManager::PlaySound("nothing", 1, "no_archive");
    TALMOREX_SoundManager::PlaySound("click", 1, "hall_audio");

    // Only sources it handed out are stopped.
    engine::AudioSource* foreign = TALMOREX_SoundManager::effectParent.get()->AddComponent<engine::AudioSource>();
    // The foreign source sits on the manager's own effect object, so being there is not enough for
    // it to be stopped.
    TALMOREX_SoundManager::StopExtendSound(foreign);
    TALMOREX_SoundManager::StopExtendSound(a);
    Frames(1);
    EXPECT_TRUE(foreign->alive());
    // Three sources were handed out, a, b and c; stopping a leaves two, and the missing clip added
    // none.
    EXPECT_EQ(TALMOREX_SoundManager::_effectAudios.size(), 2u);
}

}  // namespace
