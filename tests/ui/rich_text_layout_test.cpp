#include "ui/rich_text_layout.h"

#include <gtest/gtest.h>

#include "tests/ui/fake_glyphs.h"

namespace {

using hall::RichTextCharType;
using hall::RichTextLayout;
using hall::RichTextLayoutSettings;
using hall::RichTextParser;

// Everything one layout call needs, with the results beside it. Run may be called again after a
// change of settings.
struct Laid {
    ui_test::FakeGlyphs glyphs;
    RichTextLayout layout;
    RichTextLayoutSettings settings;
    std::u16string text;
    RichTextParser::Mask mask;
    RichTextParser::ParamMap params;
    hall::RichTextPreloadList preload;
    // Keyed by the whole argument of a res tag, options included. A test fills it before Run,
    // since the preload list from the parser is not turned into pictures here.
    RichTextLayout::AssetTable assets;

    Laid() {
        // With the pivot at the upper left, x runs from 0 to 200 and y from 0 down to -400, so the
        // bottom of a first line of normal height is at -40.
        settings.rectSize = {200, 400};
        settings.pivot = {0, 1};          // upper left at the origin
        settings.horizontalOverflow = 1;  // the wrap tests wrap
    }
    Laid& Run(std::u16string_view markup) {
        text = RichTextParser::Parse(markup, true, mask, params, preload);
        layout.UpdateLines(&glyphs, settings, text, mask, params, assets);
        return *this;
    }
    const std::vector<hall::RichTextLineData>& lines() const { return layout.lines(); }
    // at() throws when the line does not exist, so a wrong line count fails the test instead of
    // reading past the end.
    std::size_t Quads(std::size_t line, RichTextCharType type = RichTextCharType::Normal) const {
        std::size_t n = 0;
        for (auto& q : lines().at(line).charDatas) n += q.cType == type;
        return n;
    }
    // The pointers lead into the layout's own lines, so use them before the next Run rebuilds
    // those.
    std::vector<const hall::RichTextCharData*> Of(RichTextCharType type, std::size_t line = 0) const {
        std::vector<const hall::RichTextCharData*> out;
        for (auto& q : lines().at(line).charDatas)
            if (q.cType == type) out.push_back(&q);
        return out;
    }
};

// Black is what text without a colour tag gets under the default settings.
const engine::Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

TEST(RichTextLayout, EmptyTextGivesNothing) {
    Laid l;
    hall::RichTextParser::Mask m;
    // Calls the layout directly, because the parser would add a line feed and the text would no
    // longer be empty.
    l.layout.UpdateLines(&l.glyphs, l.settings, u"", m, l.params, l.assets);
    EXPECT_TRUE(l.lines().empty());
    EXPECT_EQ(l.layout.preferredWidth(), 0);
    EXPECT_EQ(l.layout.preferredHeight(), 0);
    engine::ui::VertexHelper vh;
    l.layout.PopulateMesh(vh, l.settings);
    EXPECT_EQ(vh.currentVertCount(), 0);
    // Text and mask are well formed here, two units and two entries, so the missing glyph source
    // is what makes the call return false.
    EXPECT_FALSE(l.layout.UpdateLines(nullptr, l.settings, u"a\n", {0, 0}, l.params, l.assets));
}

// Every character takes its advance (10) plus 8; a line breaks before the character at which
// that sum minus 8 reaches the width.
TEST(RichTextLayout, CharactersWrapAtTheWidthAndBlanksMoveToTheNextLine) {
    Laid l;
    l.settings.rectSize = {50, 400};
    l.settings.horizontalOverflow = 0;
    l.Run(u"abcdef");
    ASSERT_EQ(l.lines().size(), 2u);
    // After 'a', 'b' and 'c' the sum minus 8 is 10, 28 and 46. 'd' would make it 64, which passes
    // 50, so it opens the second line. Two lines of 40 give the height of 80.
    EXPECT_EQ(l.Quads(0), 3u);
    EXPECT_EQ(l.Quads(1), 3u);
    EXPECT_EQ(l.lines()[0].width, 46);
    EXPECT_EQ(l.layout.preferredWidth(), 46);
    EXPECT_EQ(l.layout.preferredHeight(), 80);

    Laid b;
    b.settings.rectSize = {50, 400};
    b.settings.horizontalOverflow = 0;
    b.Run(u"abc def");
    // The blank after "abc" would reach 64 and moves down. On the second line the blank, 'd' and
    // 'e' reach 46, so 'f' needs a third. The blank takes room but has no quad, which is why the
    // count is 2.
    ASSERT_EQ(b.lines().size(), 3u);
    ASSERT_EQ(b.Quads(1), 2u);
    // The blank stands at x 0 of the second line: 'd' follows at 18 (plus its bearing of 1).
    EXPECT_EQ(b.lines()[1].charDatas[0].vertices[0].position.x, 19);
}

TEST(RichTextLayout, TooWideFirstCharacterClosesAnEmptyLineFirst) {
    Laid l;
    l.settings.rectSize = {5, 400};
    l.settings.horizontalOverflow = 0;
    l.settings.offCharX = 0;
    l.Run(u"ab");
    // 'a' reaches 10 in a width of 5, so the line is closed before it while still empty. On the
    // new line it is placed all the same, and 'b' then goes to a third.
    ASSERT_EQ(l.lines().size(), 3u);
    EXPECT_EQ(l.Quads(0), 0u);
    EXPECT_EQ(l.lines()[0].width, 0);
    EXPECT_EQ(l.Quads(1), 1u);
    EXPECT_EQ(l.Quads(2), 1u);
}

TEST(RichTextLayout, ColourChangeSplitsUnderlineWithoutGap) {
    Laid l;
    l.Run(u"<u>a<color=ff0000ff>b</color></u>");
    auto wires = l.Of(RichTextCharType::UnderWire);
    // A new piece starts at each colour change. The first ends at 10, without the spacing after
    // 'a', and the second starts there and ends at 28. The closing colour tag opens a third piece,
    // which the underline's end closes at once with no width.
    ASSERT_EQ(wires.size(), 3u);
    auto span = [](const hall::RichTextCharData* q) {
        return std::pair(q->vertices[0].position.x, q->vertices[1].position.x);
    };
    EXPECT_EQ(span(wires[0]), std::pair(0.f, 10.f));
    EXPECT_EQ(span(wires[1]), std::pair(10.f, 28.f));
    EXPECT_EQ(span(wires[2]), std::pair(28.f, 28.f));
    EXPECT_EQ(wires[0]->vertices[0].color, kBlack);
    EXPECT_EQ(wires[1]->vertices[0].color, kRed);
    EXPECT_EQ(wires[2]->vertices[0].color, kBlack);
    // Two thick (half the underscore's depth), on the line's bottom, inner quarter of the block.
    EXPECT_EQ(wires[0]->vertices[0].position.y - wires[0]->vertices[3].position.y, 2);
    EXPECT_EQ(wires[0]->vertices[3].position.y, -40);
    EXPECT_FLOAT_EQ(wires[0]->vertices[0].uv0.x, 0.25f);
    EXPECT_FLOAT_EQ(wires[0]->vertices[0].uv0.y, 0.75f);
    EXPECT_FLOAT_EQ(wires[0]->vertices[2].uv0.x, 0.75f);
    EXPECT_FLOAT_EQ(wires[0]->vertices[2].uv0.y, 0.25f);
}

TEST(RichTextLayout, UnderlineAndLinkContinueOnTheNextLine) {
    Laid l;
    l.settings.rectSize = {50, 400};
    l.settings.horizontalOverflow = 0;
    l.Run(u"<url=go><u>abcdef</u></url>");
    ASSERT_EQ(l.lines().size(), 2u);
    // The wire is cut at the line break and starts again at x 0, and the link gets one area per
    // line with the same argument, so a click on either half finds it.
    auto second = l.Of(RichTextCharType::UnderWire, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->vertices[0].position.x, 0);
    EXPECT_EQ(l.Of(RichTextCharType::UnderWire, 0).size(), 1u);
    ASSERT_EQ(l.lines()[0].linkDatas.size(), 1u);
    ASSERT_EQ(l.lines()[1].linkDatas.size(), 1u);
    EXPECT_EQ(l.lines()[0].linkDatas[0].arg, u"go");
    EXPECT_EQ(l.lines()[1].linkDatas[0].arg, u"go");
    // 46 is the width of three characters, and the height covers the glyphs rather than the line:
    // from the bottom at -40 up by 28 to -12.
    EXPECT_EQ(l.lines()[0].linkDatas[0].rect(), engine::Rect::MinMaxRect(0, -40, 46, -12));
    EXPECT_EQ(l.lines()[1].linkDatas[0].xMin, 0);
    EXPECT_EQ(l.lines()[1].linkDatas[0].xMax, 46);
}

TEST(RichTextLayout, ColourTagsGiveGlyphGradients) {
    Laid l;
    l.Run(u"<color=ff0000ff0000ffff>x</color>y<color=ff0000ff00ff00ffff>");
    auto q = l.Of(RichTextCharType::Normal);
    // The third tag has 7 + 18 + 1 = 26 units and each is drawn. The other two quads are 'x' and
    // 'y'.
    ASSERT_EQ(q.size(), 2u + 26u);  // the 18-digit tag is text
    // The first eight digits colour the two top corners and the last eight the two bottom ones.
    EXPECT_EQ(q[0]->vertices[0].color, kRed);
    EXPECT_EQ(q[0]->vertices[1].color, kRed);
    EXPECT_EQ(q[0]->vertices[2].color, kBlue);
    EXPECT_EQ(q[0]->vertices[3].color, kBlue);
    EXPECT_EQ(q[1]->vertices[0].color, kBlack);
}

TEST(RichTextLayout, StylesNestAndEndInNormal) {
    for (std::u16string markup : {u"<b><i>x</i></b>y", u"<i><b>x</b></i>y"}) {
        Laid l;
        l.Run(markup);
        // Quads do not carry the style, so it is read from the glyph requests. Those for other
        // characters are left out, and the expected size of 2 means one request for each letter.
        std::vector<engine::ui::FontStyle> styles;
        for (auto& r : l.glyphs.requests)
            if (r.chars == u"x" || r.chars == u"y") styles.push_back(r.style);
        ASSERT_EQ(styles.size(), 2u);
        EXPECT_EQ(styles[0], engine::ui::FontStyle::BoldAndItalic);
        EXPECT_EQ(styles[1], engine::ui::FontStyle::Normal);
    }
}

TEST(RichTextLayout, SizeTagGrowsTheLineAndEnds) {
    Laid l;
    l.Run(u"<size=60>x</size>y");
    ASSERT_EQ(l.lines().size(), 1u);
    // The line takes the height of its tallest character, 60, in place of the normal 40.
    EXPECT_EQ(l.lines()[0].height, 60);
    auto q = l.Of(RichTextCharType::Normal);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]->vertices[0].position.y - q[0]->vertices[3].position.y, 60);
    EXPECT_EQ(q[1]->vertices[0].position.y - q[1]->vertices[3].position.y, 28);
    // Both stand on one baseline, above the deepest descender (15) of the line.
    EXPECT_EQ(q[0]->vertices[3].position.y, -60);
    // The fake descender is a quarter of the size, 15 for 60 and 7 for 28. The baseline lies at
    // -60 + 15 = -45, and 'y' reaches 7 below it.
    EXPECT_EQ(q[1]->vertices[3].position.y, -60 + 15 - 7);
}

TEST(RichTextLayout, DeclinedTagsAreDrawnAsText) {
    // quads is the number of characters drawn. For the oversized number that is 6 + 11 + 1 units
    // of the tag plus the 'x', 19 in all; a tag that was accepted would draw none of its own
    // units.
    struct Case {
        std::u16string markup;
        std::size_t quads;
    };
    const Case cases[] = {
        {u"</u>", 4},
        {u"</url>", 6},
        {u"</d>", 4},                     // closers without an opener
        {u"</color></b></i></size>", 0},  // always consumed
        {u"<size=99999999999>x", 19},     // does not fit 32 bits
        {u"<res=hall:none>", 15},         // no such picture
    };
    for (const Case& c : cases) {
        Laid l;
        l.Run(c.markup);
        SCOPED_TRACE(std::string(c.markup.begin(), c.markup.end()));
        EXPECT_EQ(l.Quads(0), c.quads);
    }
}

TEST(RichTextLayout, StrikeThroughKeepsTheBaseColourInAColourRun) {
    Laid l;
    l.Run(u"<color=ff0000ff><d>ab</d></color>");
    auto wires = l.Of(RichTextCharType::DeleteWire);
    // One wire spans both letters. It stays black inside the red run, unlike an underline, which
    // takes the run's colour.
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_EQ(wires[0]->vertices[0].color, kBlack);
    // Half way up the line's glyph extent.
    EXPECT_EQ(wires[0]->vertices[3].position.y, -40 + 14);
}

TEST(RichTextLayout, TruncationKeepsTheLinesThatFit) {
    Laid l;
    l.settings.rectSize = {200, 120};
    l.Run(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    // 120 holds three lines of 40; the remaining seven are dropped.
    EXPECT_EQ(l.lines().size(), 3u);
    l.settings.verticalOverflow = 1;
    l.Run(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    // Ten and not thirteen: a second Run replaces the lines of the first.
    EXPECT_EQ(l.lines().size(), 10u);
    EXPECT_EQ(l.layout.preferredHeight(), 400);
}

TEST(RichTextLayout, MeshOrderIndicesAndOutline) {
    Laid l;
    l.Run(u"<u>ab</u>");
    engine::ui::VertexHelper vh;
    l.layout.PopulateMesh(vh, l.settings);
    ASSERT_EQ(vh.currentVertCount(), 12);  // two glyphs, one wire
    const auto& v = vh.vertices();
    // Top left, top right, bottom right, bottom left.
    EXPECT_EQ(v[0].position.x, 1);
    // The glyph is 8 wide and stands 1 in from the start of its advance of 10.
    EXPECT_EQ(v[1].position.x, 9);
    EXPECT_EQ(v[2].position.x, 9);
    EXPECT_EQ(v[3].position.x, 1);
    EXPECT_GT(v[0].position.y, v[3].position.y);
    EXPECT_EQ(v[1].position.y, v[0].position.y);
    EXPECT_EQ(v[2].position.y, v[3].position.y);
    EXPECT_EQ(v[0].uv0.x, 0.1f);
    EXPECT_EQ(v[0].uv0.y, 0.4f);
    // Two triangles per quad, both starting at its top left corner; the next quad continues at 4.
    const std::vector<std::uint32_t> first{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::vector<std::uint32_t>(vh.indices().begin(), vh.indices().begin() + 12), first);

    // Copied out because the second PopulateMesh refills the same helper, which v refers to.
    const float x0 = v[0].position.x;
    l.settings.isNeedOutLine = true;
    l.settings.outLineColor = {10, 20, 30, 255};
    l.layout.PopulateMesh(vh, l.settings);
    // Each of the two glyphs is written five times, four shifted copies and itself, while the wire
    // is written once: 11 quads with 44 vertices. The helper is emptied first, or the 12 earlier
    // vertices would count too.
    ASSERT_EQ(vh.currentVertCount(), 4 * (5 * 2 + 1));
    const auto& o = vh.vertices();
    const float shifts[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(o[4 * k].position.x, x0 + shifts[k][0]);
        EXPECT_EQ(o[4 * k].color, (engine::Color32{10, 20, 30, 255}));
    }
    // Vertices 0 to 15 are the shifted copies. The glyph itself follows them, so it is drawn over
    // its outline.
    EXPECT_EQ(o[16].color, kBlack);
    EXPECT_EQ(vh.indices().back(), static_cast<std::uint32_t>(4 * 10 + 3));
}

TEST(RichTextLayout, AlignmentPlacesLinesInTheRect) {
    struct Case {
        int alignment;
        float x, top;
    };
    // Rect 200 x 100 around a centred pivot; one line of "ab" is 28 wide and 40 high.
    const Case cases[] = {{0, -100, 50},     {1, 86 - 100, 50},   {2, 172 - 100, 50},
                          {4, 86 - 100, 20}, {8, 172 - 100, -10}, {9, 0, 0}};
    for (const Case& c : cases) {
        Laid l;
        l.settings.rectSize = {200, 100};
        l.settings.pivot = {0.5f, 0.5f};
        l.settings.alignment = c.alignment;
        l.Run(u"ab");
        SCOPED_TRACE(c.alignment);
        ASSERT_EQ(l.lines().size(), 1u);
        EXPECT_EQ(l.lines()[0].x, c.x);
        EXPECT_EQ(l.lines()[0].y, c.top);
        EXPECT_EQ(l.lines()[0].charDatas[0].vertices[0].position.x, c.x + 1);
    }
}

TEST(RichTextLayout, PicturesTakeTheirSizeAndOptions) {
    Laid l;
    hall::RichTextAssetData entry;
    entry.width = 20;
    entry.height = 50;
    // The key has to match the tag's argument letter for letter, the bad option included, or the
    // picture is not found and the tag is drawn as text.
    l.assets[u"hall:a size=2 x=3 y=bad y=-4"] = entry;
    l.Run(u"q<res=hall:a size=2 x=3 y=bad y=-4>z");
    ASSERT_EQ(l.lines().size(), 1u);
    const auto& line = l.lines()[0];
    ASSERT_EQ(line.assetDatas.size(), 1u);
    const auto& a = line.assetDatas[0];
    // size multiplies both sides of the entry: 20 x 50 becomes 40 x 100, and the line grows to
    // hold it.
    EXPECT_EQ(a.width, 40);
    EXPECT_EQ(a.height, 100);
    EXPECT_EQ(a.offsetX, 3);
    EXPECT_EQ(a.offsetY, -4);  // the value that is no number is skipped
    EXPECT_EQ(line.height, 100);
    // Centre: after 'q' (18), half its width; standing on the line bottom.
    EXPECT_EQ(a.x, 18 + 20);
    EXPECT_EQ(a.y, -100 + 50);
    auto q = l.Of(RichTextCharType::Normal);
    ASSERT_EQ(q.size(), 2u);
    // 'z' follows the 18 of 'q', the picture's 40 plus 8 of spacing, and its own bearing of 1. The
    // offset does not push it along.
    EXPECT_EQ(q[1]->vertices[0].position.x, 18 + 48 + 1);
}

TEST(RichTextLayout, CharacterOutsideTheBasicPlaneIsOneGlyph) {
    Laid l;
    l.Run(u"a\U0001F600b");
    // The emoji is two UTF-16 units but gets one quad and one advance, so 'b' starts at 2 x 18 and
    // not 3 x 18.
    EXPECT_EQ(l.Quads(0), 3u);
    bool asked = false;
    for (auto& r : l.glyphs.requests) asked |= r.chars == u"\U0001F600";
    EXPECT_TRUE(asked);
    EXPECT_EQ(l.lines()[0].charDatas[2].vertices[0].position.x, 36 + 1);
}

TEST(RichTextLayout, ClosingALinkResetsTheColourAsTheRunDoes) {
    Laid l;
    l.Run(u"<color=ff0000ff><url=a>x</url>y</color>");
    auto q = l.Of(RichTextCharType::Normal);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]->vertices[0].color, kRed);
    // 'y' still lies inside the colour tag, yet it is black: the end of the link has already put
    // the base colour back.
    EXPECT_EQ(q[1]->vertices[0].color, kBlack);
}

}  // namespace
