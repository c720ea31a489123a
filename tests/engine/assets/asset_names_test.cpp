/*
 * Checks how asset paths become lookup names and kinds, how audio headers are read without
 * decoding, and how an archive index answers queries. The audio inputs are assembled byte by byte
 * in memory, so each expected value follows from a field written here, and the damaged inputs are
 * cuts of the well-formed ones. The index test builds on the first one: a query is matched by the
 * same reduced names and kinds that are pinned in that table.
 */
#include "engine/assets/asset_names.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/audio_clip_header.h"

using namespace engine;

// A reduced name loses its folders and extensions and is lowercased. Double extensions go as a
// whole, so "a/b/Hall.scene.json" gives "hall", and a dot in a folder name does not count, so
// "dir.v2/File" gives "file". Kinds ignore case too: ".PNG" is a texture.
TEST(AssetNames, ReducedNamesAndKinds) {
    const struct {
        const char* path;
        const char* reduced;
        AssetKind kind;
    } cases[] = {
        {"Templates/Panel.prefab.json", "panel", AssetKind::ObjectTemplate},
        {"Panel.asset", "panel", AssetKind::Unknown},
        {"ui/Icons/Coin.PNG", "coin", AssetKind::Texture},
        {"Main.lua", "main", AssetKind::Text},
        {"config.json", "config", AssetKind::Text},
        {"data.bytes", "data", AssetKind::Text},
        {"a/b/Hall.scene.json", "hall", AssetKind::Scene},
        {"Click.wav", "click", AssetKind::Audio},
        {"bgm.ogg", "bgm", AssetKind::Audio},
        {"Arial.ttf", "arial", AssetKind::Font},
        {"Fish.controller.json", "fish", AssetKind::AnimatorController},
        {"Swim.anim.json", "swim", AssetKind::AnimationClip},
        {"noext", "noext", AssetKind::Unknown},
        {"dir.v2/File", "file", AssetKind::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReducedAssetName(c.path), c.reduced) << c.path;
        EXPECT_EQ(AssetKindOfPath(c.path), c.kind) << c.path;
    }
}

namespace {
// Integers are copied in host byte order, which gives the little-endian fields RIFF needs when the
// host is little-endian.
std::vector<std::uint8_t> Wav(int channels, int rate, int bits, int frames) {
    std::vector<std::uint8_t> b;
    auto put = [&](const void* p, std::size_t n) {
        b.insert(b.end(), (const std::uint8_t*)p, (const std::uint8_t*)p + n);
    };
    auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    // For 11025 frames, 2 channels and 16 bits this is 11025 * 2 * 16 / 8 = 44100 bytes.
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames * channels * bits / 8);
    put("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36.
    u32(36 + dataSize);
    put("WAVE", 4);
    put("fmt ", 4);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    put("data", 4);
    u32(dataSize);
    b.resize(b.size() + dataSize, 0);
    return b;
}

// Builds a page with a single segment, so the packet must stay under 255 bytes: a lacing value of
// 255 would mean that it continues. Serial number, page sequence and checksum stay zero.
std::vector<std::uint8_t> OggPage(std::uint64_t granule, const std::vector<std::uint8_t>& packet) {
    std::vector<std::uint8_t> b = {'O', 'g', 'g', 'S', 0, 0};
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
    b.resize(26, 0);
    b.push_back(1);
    b.push_back(static_cast<std::uint8_t>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
    return b;
}
}  // namespace

TEST(AudioClipHeader, ReadsWavAndOggAndRefusesDamagedHeaders) {
    const auto wav = ReadAudioClipHeader(Wav(2, 22050, 16, 11025));
    EXPECT_EQ(wav.format, AudioFormat::Wav);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frequency, 22050);
    EXPECT_EQ(wav.samples, 11025);
    EXPECT_FLOAT_EQ(wav.length(), 0.5f);

    // After the packet type and "vorbis" come a four-byte version, one channel and the rate
    // 0x0000AC44, which is 44100 in little-endian order.
    std::vector<std::uint8_t> ident = {0x01, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0x44, 0xAC, 0, 0};
    ident.resize(30, 0);
    auto ogg = OggPage(0, ident);
    // The length comes from the granule position of the last page: 88200 / 44100 = 2 seconds. The
    // packet's three bytes are no real audio.
    const auto last = OggPage(88200, {1, 2, 3});
    ogg.insert(ogg.end(), last.begin(), last.end());
    const auto oh = ReadAudioClipHeader(ogg);
    EXPECT_EQ(oh.format, AudioFormat::OggVorbis);
    EXPECT_EQ(oh.channels, 1);
    EXPECT_EQ(oh.frequency, 44100);
    EXPECT_FLOAT_EQ(oh.length(), 2.0f);

    // The header still promises 100 data bytes, but 90 are left.
    auto cut = Wav(1, 8000, 8, 100);
    cut.resize(cut.size() - 10);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // Thirty bytes of the Ogg hold the 28-byte page header and two bytes of the packet, so the
    // format is recognised before the cut is noticed.
    for (const auto& [bytes, reason] : {std::pair{cut, "WAV data is truncated"}, std::pair{text, "neither WAV nor Ogg"},
                                        std::pair{std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + 30),
                                                  "Ogg identification header is truncated"}}) {
        try {
            ReadAudioClipHeader(bytes);
            ADD_FAILURE() << reason;
        } catch (const AudioHeaderError& e) {
            EXPECT_STREQ(e.what(), reason);
        }
    }
}

#include "engine/assets/archive_index.h"

TEST(ArchiveIndex, FindsByPathOrReducedNameAndKind) {
    const ArchiveIndex index({"Templates/Panel.prefab.json", "Icons/panel.png", "Main.lua", "ui/Main.lua"});
    EXPECT_EQ(index.Find("Templates/Panel.prefab.json"), "Templates/Panel.prefab.json");
    // "PANEL" reduces to "panel", which fits both the template and the icon.
    EXPECT_EQ(index.Find("PANEL"), "Templates/Panel.prefab.json") << "first in archive order";
    EXPECT_EQ(index.Find("panel", {AssetKind::Texture}), "Icons/panel.png");
    // No entry has this path, so the lookup falls back to its reduced name, narrowed by the kinds
    // passed in.
    EXPECT_EQ(index.Find("Prefabs/Panel.asset", {AssetKind::ObjectTemplate}), "Templates/Panel.prefab.json");
    EXPECT_EQ(index.Find("main", {AssetKind::Text}), "Main.lua");
    // A name that matches with the wrong kind counts as not found.
    EXPECT_EQ(index.Find("panel", {AssetKind::Audio}), std::nullopt);
    EXPECT_EQ(index.Find("missing"), std::nullopt);
}
