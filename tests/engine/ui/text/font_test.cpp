/*
 * Drives Font through its whole path: a factory gives a font, FaceFor picks a face for a code
 * point and style, RequestCharactersInTexture draws glyphs into the font's atlas, and
 * GetCharacterInfo then reports metrics and UVs. Characters must be requested at a size and style
 * before they can be looked up, and a full atlas may drop older ones. The built-in font is one
 * shared object, so glyphs requested in one test can still be there in another.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/asset_bundle.h"

#include "engine/core/debug.h"
#include "engine/ui/text/font.h"
#include "tests/engine/assets/zip_fixture.h"

namespace engine::ui {
namespace {

TEST(Font, BuiltinArialIsLiberationSansWithFallbacks) {
    auto font = Font::GetBuiltin("Arial.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "Arial.ttf");
    EXPECT_EQ(font.get(), Font::GetBuiltin().get());
    EXPECT_TRUE(font->dynamic());
    const Font::FaceChoice latin = font->FaceFor('A', FontStyle::Normal);
    ASSERT_TRUE(latin.face);
    EXPECT_EQ(latin.face->familyName(), "Liberation Sans");
    EXPECT_EQ(font->FaceFor(0x4E2D, FontStyle::Normal).face->familyName(), "Noto Sans CJK SC");
    const Font::FaceChoice emoji = font->FaceFor(0x1F600, FontStyle::Normal);
    EXPECT_EQ(emoji.face->familyName(), "Noto Color Emoji");
    EXPECT_TRUE(emoji.face->colorBitmaps());
    // Arial's metrics: ascender 0.905 em, line 1.149 em.
    EXPECT_NEAR(font->GetAscent(100), 90.5f, 0.1f);
    EXPECT_NEAR(font->GetLineHeight(100), 115.0f, 0.1f);
}

TEST(Font, RequestedCharactersHaveInfoAndAtlasPixels) {
    auto font = Font::GetBuiltin();
    CharacterInfo info;
    // The built-in font is shared, so this holds only while no test run earlier in the process
    // requests 'Q' at 37; keep that size out of other tests.
    EXPECT_FALSE(font->GetCharacterInfo('Q', info, 37));
    font->RequestCharactersInTexture("Q\xE4\xB8\xAD\xF0\x9F\x98\x80", 37);
    ASSERT_TRUE(font->GetCharacterInfo('Q', info, 37));
    EXPECT_EQ(info.size, 37);
    EXPECT_GT(info.advance, 20);
    EXPECT_GT(info.maxY, 20);
    EXPECT_LT(info.minY, 0);  // Q's tail
    // UVs are fractions of the atlas, so span times texture width gives pixels. The 0.5 rounds to
    // nearest, since the cast cuts off: 24.9999 would otherwise become 24.
    EXPECT_EQ(info.glyphWidth(),
              static_cast<int>((info.uvTopRight.x - info.uvTopLeft.x) * font->texture()->width() + 0.5f));
    EXPECT_FALSE(info.colored);
    // Coverage is in alpha over white.
    const auto& tex = *font->texture();
    int inked = 0;
    // Rows run bottom up, so the bottom corner has the smaller v and the loop climbs to the top
    // one, which is left out.
    for (int y = static_cast<int>(info.uvBottomLeft.y * tex.height());
         y < static_cast<int>(info.uvTopLeft.y * tex.height()); ++y)
        for (int x = static_cast<int>(info.uvBottomLeft.x * tex.width());
             x < static_cast<int>(info.uvBottomRight.x * tex.width()); ++x) {
            const Color32 c = tex.pixelData()[y * tex.width() + x];
            if (c.a > 0) {
                ++inked;
                EXPECT_EQ(c.r, 255);
            }
        }
    EXPECT_GT(inked, 50);

    CharacterInfo emoji;
    ASSERT_TRUE(font->GetCharacterInfo(0x1F600, emoji, 37));
    EXPECT_TRUE(emoji.colored);
    // Integer arithmetic: 37 * 128 is 4736, and 4736 / 109 gives 43, so heights from 40 to 46
    // pass.
    EXPECT_NEAR(emoji.glyphHeight(), 37 * 128 / 109, 3);  // scaled from the 109 px strike
    CharacterInfo cjk;
    ASSERT_TRUE(font->GetCharacterInfo(0x4E2D, cjk, 37));
    EXPECT_NEAR(cjk.advance, 37, 1);  // a full em
}

TEST(Font, SyntheticBoldAndItalicWidenAndSlant) {
    // The CJK fallback has no bold or italic face: both are made from the regular outlines.
    auto font = Font::GetBuiltin();
    const char* zhong = "\xE4\xB8\xAD";
    font->RequestCharactersInTexture(zhong, 40, FontStyle::Normal);
    font->RequestCharactersInTexture(zhong, 40, FontStyle::Bold);
    font->RequestCharactersInTexture(zhong, 40, FontStyle::Italic);
    CharacterInfo normal, bold, italic;
    ASSERT_TRUE(font->GetCharacterInfo(0x4E2D, normal, 40, FontStyle::Normal));
    ASSERT_TRUE(font->GetCharacterInfo(0x4E2D, bold, 40, FontStyle::Bold));
    ASSERT_TRUE(font->GetCharacterInfo(0x4E2D, italic, 40, FontStyle::Italic));
    EXPECT_GT(bold.glyphWidth(), normal.glyphWidth());
    EXPECT_GT(bold.advance, normal.advance);
    // Slanting pushes the top sideways and so widens the box, but the pen moves on as for the
    // regular glyph; bold changes both.
    EXPECT_GT(italic.glyphWidth(), normal.glyphWidth());
    EXPECT_EQ(italic.advance, normal.advance);
    EXPECT_TRUE(font->FaceFor(0x4E2D, FontStyle::Bold).syntheticBold);
    // Latin has real bold and italic faces in the built-in font.
    EXPECT_FALSE(font->FaceFor('a', FontStyle::Bold).syntheticBold);
    EXPECT_EQ(font->FaceFor('a', FontStyle::Bold).face->familyName(), "Liberation Sans");
}

TEST(Font, FullAtlasGrowsThenRebuildsAndSaysSo) {
    auto font = Font::FromFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    // FromFile returns a font even for a path it can't read, so this flag, not a null check, tells
    // that the real file was loaded.
    ASSERT_FALSE(font->usesBuiltinFallback());
    EXPECT_EQ(font->name(), "LiberationSans-Regular");
    int rebuilt = 0;
    // Every font raises the same event, hence the pointer test. The delegate refers to locals, so
    // it must be taken off before the test returns; the checks in between are EXPECTs, which don't
    // leave early.
    Delegate<void(Font*)> onRebuilt([&](Font* f) {
        if (f == font.get()) ++rebuilt;
    });
    Font::textureRebuilt += onRebuilt;
    const int startWidth = font->texture()->width();
    std::string many;
    // 94 printable characters, without the blank. '~' is 126, so c stops at 127 and doesn't
    // overflow a signed char.
    for (char c = '!'; c <= '~'; ++c) many += c;
    // Large sizes fill the atlas fast: it grows first, then at its limit starts over.
    for (int size = 200; size < 400 && font->texture()->width() < 4096; size += 20)
        font->RequestCharactersInTexture(many, size);
    EXPECT_GT(font->texture()->width(), startWidth);
    EXPECT_GT(rebuilt, 0);
    const int before = rebuilt;
    const auto generation = font->atlasGeneration();
    for (int size = 400; size < 1000 && rebuilt == before; size += 40) font->RequestCharactersInTexture(many, size);
    EXPECT_GT(rebuilt, before);
    EXPECT_GT(font->atlasGeneration(), generation);
    // What the last request asked for is there; what went before the rebuild is not.
    CharacterInfo info;
    // Size 200 was the first one requested, so 'A' at 200 was in the atlas before it started over.
    EXPECT_FALSE(font->GetCharacterInfo('A', info, 200));
    Font::textureRebuilt -= onRebuilt;
}

TEST(Font, UnreadableBytesLogAndDrawWithTheBuiltinFace) {
    std::vector<std::string> errors;
    const auto handler = Debug::AddThreadedHandler([&](const std::string& msg, const std::string&, LogType type) {
        if (type == LogType::Error) errors.emplace_back(msg);
    });
    auto font = Font::FromMemory("broken.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    // Removed before the missing-file load, so whatever that logs isn't counted, and before errors
    // goes out of scope.
    Debug::RemoveHandler(handler);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->usesBuiltinFallback());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.ttf is not a usable font"), std::string::npos);
    EXPECT_EQ(font->FaceFor('A', FontStyle::Normal).face->familyName(), "Liberation Sans");
    auto missing = Font::FromFile("/no/such/font.ttf");
    EXPECT_TRUE(missing->usesBuiltinFallback());
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

// Reads in binary mode so that no byte is translated. A file that can't be opened gives an empty
// string, not an error.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontAsset, ArchivesHandOutTtfEntriesAsFonts) {
    const auto zip = testzip::Make({
        {"fonts/Hall.ttf", ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf")},
        {"fonts/Broken.otf", "not a font"},
    });
    auto bundle = AssetBundle::LoadFromMemory(zip, "fonts");
    ASSERT_TRUE(bundle);
    auto font = bundle->LoadAsset<Font>("fonts/Hall.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "Hall");
    EXPECT_FALSE(font->usesBuiltinFallback());
    EXPECT_EQ(bundle->LoadAsset("fonts/Hall.ttf").get(), font.get());  // the entry's own type is font
    EXPECT_TRUE(IsAssetOfType(font.get(), AssetType::Font));
    EXPECT_FALSE(IsAssetOfType(font->texture().get(), AssetType::Font));
    // A broken font file still gives a font, drawn with the built-in face.
    auto broken = bundle->LoadAsset<Font>("fonts/Broken.otf");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->usesBuiltinFallback());
    // Null means there is no such entry; an unusable entry gives a fallback font instead.
    EXPECT_EQ(bundle->LoadAsset<Font>("fonts/Missing.ttf"), nullptr);
}

TEST(Font, BlockAndUnderscoreForWiresArePresent) {
    // Drawn underlines sample the inside of the block glyph: it must be solid there.
    auto font = Font::GetBuiltin();
    // E2 96 87 is U+2587 in UTF-8. The underscore isn't a hex digit, so it ends the last escape
    // and stays a character of its own.
    font->RequestCharactersInTexture("\xE2\x96\x87_", 28);
    CharacterInfo block, underscore;
    ASSERT_TRUE(font->GetCharacterInfo(0x2587, block, 28));
    ASSERT_TRUE(font->GetCharacterInfo('_', underscore, 28));
    EXPECT_GT(underscore.glyphHeight(), 0);
    const auto& tex = *font->texture();
    // Averaging opposite corners gives the glyph's centre, away from its edges; the next step
    // turns that into row * width + column.
    const Vector2 mid = (block.uvBottomLeft + block.uvTopRight) / 2;
    const Color32 c =
        tex.pixelData()[static_cast<int>(mid.y * tex.height()) * tex.width() + static_cast<int>(mid.x * tex.width())];
    EXPECT_EQ(c.a, 255);
}

}  // namespace
}  // namespace engine::ui
