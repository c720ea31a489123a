#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/ui/text/text_generator.h"
#include "engine/ui/text/utf8.h"

namespace engine::ui {
namespace {

class TextGeneratorTest : public ::testing::Test {
protected:
    TextGenerationSettings Settings(float w = 300, float h = 200, int size = 20) {
        TextGenerationSettings s;
        s.font = Font::GetBuiltin();
        s.fontSize = size;
        s.generationExtents = {w, h};
        s.pivot = {0.5f, 0.5f};
        return s;
    }
    // Left edge and top of the quads' box.
    static Rect Bounds(const TextGenerator& gen) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : gen.verts()) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    std::vector<int> LineStarts(const TextGenerator& gen) {
        std::vector<int> starts;
        for (const auto& l : gen.lines()) starts.push_back(l.startCharIdx);
        return starts;
    }
    TextGenerator gen;
};

TEST_F(TextGeneratorTest, FourVerticesPerVisibleCharacterAndTheMapBack) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> quadChars;  // UTF-16 offsets in the text as set
    };
    const Case cases[] = {
        {"ab c", {0, 1, 3}},
        {"a\tb\nc\r\n d", {0, 2, 4, 8}},
        {"", {}},
        {"  \n ", {}},
        {"a\xC2\xA0"
         "b",
         {0, 2}},                                                    // a no-break space draws nothing either
        {"<b>a</b> \xF0\x9F\x98\x80x\xE4\xB8\xAD", {3, 9, 11, 12}},  // tag, blank, emoji (two units), CJK
        {"<size=30>A</size><color=red>B</color>", {9, 28}},
        {"</b>", {0, 1, 2, 3}},                            // not a tag: drawn as typed
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", {0, 2, 4}},  // thumbs up + skin tone: joined, both keep a quad
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(gen.Populate(c.text, Settings())) << c.text;
        EXPECT_EQ(gen.quadCharacterIndex(), c.quadChars) << c.text;
        EXPECT_EQ(gen.vertexCount(), 4 * static_cast<int>(c.quadChars.size())) << c.text;
        EXPECT_EQ(gen.characterCount(), Utf16Length(c.text) + 1) << c.text;
    }
}

TEST_F(TextGeneratorTest, Utf16RangesBecomeQuadRanges) {
    // "go <color=blue>Shop</color> \xF0\x9F\x98\x80 end": the link text "Shop" is units 15..18.
    ASSERT_TRUE(gen.Populate("go <color=blue>Shop</color> \xF0\x9F\x98\x80 end", Settings()));
    EXPECT_EQ(gen.QuadAtOrAfter(15), 2);
    EXPECT_EQ(gen.QuadAtOrAfter(19), 6);  // after "Shop": the emoji, past the closing tag and blank
    EXPECT_EQ(gen.quadCharacterIndex()[6], 28);
    EXPECT_EQ(gen.QuadAtOrAfter(30), 7);  // after the emoji's two units
    EXPECT_EQ(gen.QuadAtOrAfter(1000), gen.characterCountVisible());
}

TEST_F(TextGeneratorTest, JoinedEmojiDrawOneGlyphAndKeepAQuadPerCharacter) {
    // Man, ZWJ, woman, ZWJ, girl: one family glyph, then four zero-size quads.
    ASSERT_TRUE(gen.Populate("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", Settings()));
    ASSERT_EQ(gen.vertexCount(), 20);
    EXPECT_EQ(gen.quadCharacterIndex(), (std::vector<std::int32_t>{0, 2, 3, 5, 6}));
    const auto& v = gen.verts();
    EXPECT_GT(v[1].position.x - v[0].position.x, 10);
    for (int q = 1; q < 5; ++q) EXPECT_EQ(v[q * 4 + 1].position.x, v[q * 4].position.x) << q;
    // The family is one glyph about as wide as one emoji.
    TextGenerator single;
    single.Populate("\xF0\x9F\x91\xA8", Settings());
    EXPECT_NEAR(v[1].position.x - v[0].position.x, single.verts()[1].position.x - single.verts()[0].position.x, 3);
}

TEST_F(TextGeneratorTest, CharactersGiveCaretPositionsPerUtf16Unit) {
    auto s = Settings();
    s.textAnchor = TextAnchor::UpperLeft;
    ASSERT_TRUE(gen.Populate("a<b>\xF0\x9F\x98\x80</b>\nxy", s));
    const auto& c = gen.characters();
    ASSERT_EQ(c.size(), 14u);  // 13 units and the end
    const float lineTop = gen.lines()[0].topY;
    EXPECT_EQ(c[0].cursorPos.y, lineTop);
    EXPECT_GT(c[0].charWidth, 0);
    // The tag's units and the emoji's first unit share the pen after 'a'; its second unit has no width.
    EXPECT_EQ(c[1].cursorPos.x, c[4].cursorPos.x);
    EXPECT_EQ(c[4].cursorPos.x, c[0].cursorPos.x + c[0].charWidth);
    EXPECT_EQ(c[5].charWidth, 0);
    // Second line, then the end of the text after 'y'.
    EXPECT_EQ(c[11].cursorPos.y, gen.lines()[1].topY);
    EXPECT_EQ(c[13].cursorPos.x, c[12].cursorPos.x + c[12].charWidth);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 11);
}

TEST_F(TextGeneratorTest, QuadCornersRunTopLeftClockwise) {
    ASSERT_TRUE(gen.Populate("H", Settings()));
    const auto& v = gen.verts();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].position.y, v[1].position.y);  // top edge
    EXPECT_GT(v[1].position.x, v[0].position.x);
    EXPECT_EQ(v[1].position.x, v[2].position.x);  // right edge
    EXPECT_GT(v[1].position.y, v[2].position.y);
    EXPECT_EQ(v[3].position.x, v[0].position.x);
    EXPECT_EQ(v[3].position.y, v[2].position.y);
    EXPECT_GT(v[0].uv0.y, v[3].uv0.y);  // atlas rows run bottom up too
}

TEST_F(TextGeneratorTest, NineAnchorsPlaceTheBlockInTheRect) {
    const float W = 300, H = 200;
    auto s = Settings(W, H);
    const float width = gen.GetPreferredWidth("Hg", s);
    const float height = gen.GetPreferredHeight("Hg", s);
    s.textAnchor = TextAnchor::UpperLeft;
    ASSERT_TRUE(gen.Populate("Hg", s));
    const Rect upperLeft = Bounds(gen);
    for (int a = 0; a < 9; ++a) {
        s.textAnchor = static_cast<TextAnchor>(a);
        ASSERT_TRUE(gen.Populate("Hg", s));
        const Rect b = Bounds(gen);
        const float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
        EXPECT_NEAR(b.x - upperLeft.x, fx * (W - width), 1.0f) << a;
        EXPECT_NEAR(upperLeft.yMax() - b.yMax(), fy * (H - height), 1.0f) << a;
        const Vector2 pivot = TextGenerator::TextAnchorPivot(s.textAnchor);
        EXPECT_EQ(pivot.x, fx);
        EXPECT_EQ(pivot.y, 1.0f - fy);
    }
    // Upper left sits at the rect's corner (pivot in the middle): the first line's top at the top.
    EXPECT_NEAR(gen.rectExtents().xMin(), -W / 2, 0.001f);
    s.textAnchor = TextAnchor::UpperLeft;
    gen.Populate("Hg", s);
    EXPECT_NEAR(gen.lines()[0].topY, H / 2, 0.001f);
    EXPECT_NEAR(upperLeft.x, -W / 2 + 1, 1.0f);  // H's left bearing
}

TEST_F(TextGeneratorTest, WrapPoints) {
    auto s = Settings(0, 500);
    const float aaaBbb = gen.GetPreferredWidth("aaa bbb", s);
    const float aaB = gen.GetPreferredWidth("aa b", s);
    const float zhong2 = gen.GetPreferredWidth("\xE4\xB8\xAD\xE6\x96\x87", s);
    const float aa = gen.GetPreferredWidth("aa", s);
    struct Case {
        const char* text;
        float width;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {"aaa bbb ccc", aaaBbb + 1, {0, 8}},   // at the blank; it stays behind
        {"aaa bbb  ccc", aaaBbb + 1, {0, 9}},  // two blanks: the next line starts at the word
        {"aa bb", aaB + 1, {0, 3}},
        {"aa\xC2\xA0"
         "bb",
         aaB + 1,
         {0, 4}},                              // no break at a no-break space: by character
        {"aaaaaaa", aa + 0.5f, {0, 2, 4, 6}},  // one word wider than the rect breaks by character
        {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD", zhong2 + 1, {0, 2, 4}},  // CJK anywhere
        {"\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE4\xB8\xAD", zhong2 + 1, {0, 1, 3}},  // a comma never starts a line
        {"a\n\nb", 1000, {0, 2, 3}},
        {"aa aaaaaaa", aa + 0.5f, {0, 3, 5, 7, 9}},                // the carried word is still too long: by character
        {"a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", aa + 0.5f, {0, 1}},  // never between an emoji and its skin tone
    };
    for (const auto& c : cases) {
        s.generationExtents = {c.width, 500};
        ASSERT_TRUE(gen.Populate(c.text, s));
        EXPECT_EQ(LineStarts(gen), c.starts) << c.text;
    }
    // Overflow never wraps.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.generationExtents = {aaB / 2, 500};
    gen.Populate("aaa bbb ccc", s);
    EXPECT_EQ(gen.lineCount(), 1);
}

TEST_F(TextGeneratorTest, LineSpacingScalesTheLinePitch) {
    const float lineHeight = Font::GetBuiltin()->GetLineHeight(20);
    for (float spacing : {1.0f, 2.0f, 0.5f}) {
        auto s = Settings();
        s.lineSpacing = spacing;
        ASSERT_TRUE(gen.Populate("a\nb\nc", s));
        ASSERT_EQ(gen.lineCount(), 3);
        EXPECT_NEAR(gen.lines()[0].topY - gen.lines()[1].topY, lineHeight * spacing, 0.01f);
        EXPECT_NEAR(gen.lines()[1].topY - gen.lines()[2].topY, lineHeight * spacing, 0.01f);
        EXPECT_NEAR(gen.GetPreferredHeight("a\nb\nc", s), lineHeight * (2 * spacing + 1), 0.01f);
    }
}

TEST_F(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits) {
    const char* text = "Best fit picks a size";
    for (Vector2 extents : {Vector2{200, 40}, Vector2{120, 200}, Vector2{400, 30}}) {
        auto s = Settings(extents.x, extents.y);
        s.resizeTextForBestFit = true;
        s.resizeTextMinSize = 4;
        s.resizeTextMaxSize = 90;
        ASSERT_TRUE(gen.Populate(text, s));
        const int used = gen.fontSizeUsedForBestFit();
        auto fits = [&](int size) {
            auto t = s;
            t.resizeTextForBestFit = false;
            t.fontSize = size;
            TextGenerator g;
            return g.GetPreferredHeight(text, t) <= extents.y + 0.01f &&
                   g.GetPreferredWidth(text, t) <= extents.x + 0.01f;
        };
        EXPECT_TRUE(fits(used)) << used;
        EXPECT_FALSE(fits(used + 1)) << used;
        EXPECT_FALSE(gen.truncated());
    }
    // Nothing fits: the smallest size, truncated.
    auto s = Settings(5, 5);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 12;
    s.resizeTextMaxSize = 30;
    gen.Populate(text, s);
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 12);
}

TEST_F(TextGeneratorTest, VerticalTruncateKeepsTheLinesThatFit) {
    const float lineHeight = Font::GetBuiltin()->GetLineHeight(20);
    auto s = Settings(300, lineHeight * 3 + 1);
    const char* ten = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
    ASSERT_TRUE(gen.Populate(ten, s));
    EXPECT_EQ(gen.lineCount(), 3);
    EXPECT_EQ(gen.vertexCount(), 12);
    EXPECT_TRUE(gen.truncated());
    s.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate(ten, s));
    EXPECT_EQ(gen.lineCount(), 10);
    EXPECT_EQ(gen.vertexCount(), 44);
}

TEST_F(TextGeneratorTest, RichTagsChangeSizeColourAndStyle) {
    auto s = Settings();
    s.color = Color(0, 1, 0, 1);
    ASSERT_TRUE(gen.Populate("H<size=40>H</size><color=#ff000080>H</color><b>H</b>", s));
    ASSERT_EQ(gen.vertexCount(), 16);
    const auto& v = gen.verts();
    auto height = [&](int q) { return v[q * 4].position.y - v[q * 4 + 3].position.y; };
    auto width = [&](int q) { return v[q * 4 + 1].position.x - v[q * 4].position.x; };
    EXPECT_NEAR(height(1), 2 * height(0), 2.0f);
    EXPECT_EQ(v[0].color, Color32(0, 255, 0, 255));
    EXPECT_EQ(v[8].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(v[12].color, Color32(0, 255, 0, 255));
    EXPECT_GT(width(3), width(0));  // bold H is wider
    // Both H's stand on one baseline: the big one's bottom is the small one's.
    EXPECT_EQ(v[3].position.y, v[7].position.y);
    // The settings' style holds for the whole text; tags add to it.
    s.fontStyle = FontStyle::Bold;
    TextGenerator bold;
    ASSERT_TRUE(bold.Populate("H<i>H</i>", s));
    auto widthOf = [](const TextGenerator& g, int q) {
        return g.verts()[q * 4 + 1].position.x - g.verts()[q * 4].position.x;
    };
    EXPECT_EQ(widthOf(bold, 0), width(3));
    s.fontStyle = FontStyle::Normal;
    TextGenerator tagged;
    ASSERT_TRUE(tagged.Populate("<b>H<i>H</i></b>", s));
    EXPECT_EQ(widthOf(bold, 1), widthOf(tagged, 1));
    EXPECT_EQ(bold.verts()[4].uv0, tagged.verts()[4].uv0);  // the same bold italic glyph
}

TEST_F(TextGeneratorTest, EmojiKeepTheirColoursAndScaleFactorScalesEverything) {
    auto s = Settings();
    s.color = Color(1, 0, 0, 0.5f);
    ASSERT_TRUE(gen.Populate("a\xF0\x9F\x98\x80", s));
    ASSERT_EQ(gen.vertexCount(), 8);
    EXPECT_EQ(gen.verts()[0].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(gen.verts()[4].color, Color32(255, 255, 255, 128));  // colour glyph: only the alpha
    const Rect one = Bounds(gen);
    s.scaleFactor = 2;
    ASSERT_TRUE(gen.Populate("a\xF0\x9F\x98\x80", s));
    const Rect two = Bounds(gen);
    EXPECT_NEAR(two.width, 2 * one.width, 3.0f);
    EXPECT_NEAR(gen.rectExtents().width, 600, 0.001f);
}

TEST_F(TextGeneratorTest, SameInputKeepsTheResultUntilTheAtlasChanges) {
    auto s = Settings();
    ASSERT_TRUE(gen.Populate("cached", s));
    const auto first = gen.verts();
    ASSERT_TRUE(gen.Populate("cached", s));
    EXPECT_EQ(gen.verts(), first);
    s.fontSize = 30;
    ASSERT_TRUE(gen.Populate("cached", s));
    EXPECT_NE(gen.verts(), first);
}

TEST_F(TextGeneratorTest, NoFontGivesNothing) {
    auto s = Settings();
    s.font = nullptr;
    EXPECT_FALSE(gen.Populate("abc", s));
    EXPECT_EQ(gen.vertexCount(), 0);
    EXPECT_EQ(gen.GetPreferredWidth("abc", s), 0);
}

TEST_F(TextGeneratorTest, InvalidUtf8DrawsReplacementCharacters) {
    ASSERT_TRUE(gen.Populate("a\xFF\xC3(b\xE2\x82", Settings()));
    // a, FFFD, FFFD, '(', b, FFFD: the cut E2 82 is one maximal subpart
    EXPECT_EQ(gen.quadCharacterIndex(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TextGeneratorTest, MegabyteTextIsCutWithALogLine) {
    std::string text;
    text.reserve(1 << 20);
    while (text.size() < (1u << 20)) text += "word <b>bold</b> \xE4\xB8\xAD\xF0\x9F\x98\x80\n";
    std::vector<std::string> warnings;
    const auto handler = Debug::AddThreadedHandler([&](const std::string& msg, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(msg);
    });
    auto s = Settings(800, 600);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate(text, s));
    Debug::RemoveHandler(handler);
    EXPECT_EQ(gen.vertexCount(), 4 * TextGenerator::kMaxVisibleCharacters);
    EXPECT_TRUE(gen.truncated());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("more than 16383 visible characters"), std::string::npos);
    // Truncated vertically, the same text keeps only what the rect shows.
    s.verticalOverflow = VerticalWrapMode::Truncate;
    ASSERT_TRUE(gen.Populate(text, s));
    EXPECT_LT(gen.lineCount(), 40);
}

}  // namespace
}  // namespace engine::ui
