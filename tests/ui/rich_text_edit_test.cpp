// Edits parsed and laid out again from what they leave as it was must give what a parse and a
// layout from scratch give: the codes, the lines and the mesh, over seeded runs of random edits
// under several settings, and for a component drawing its mesh.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/ui/rect_transform.h"
#include "tests/ui/fake_glyphs.h"
#include "ui/rich_text.h"
#include "ui/rich_text_layout.h"
#include "ui/rich_text_parser.h"

namespace {

using hall::RichTextLayout;
using hall::RichTextLayoutSettings;
using hall::RichTextLineData;
using P = hall::RichTextParser;

// Widths, depths and heights that differ from character to character, so an edit moves the
// breaks after it.
struct VariedGlyphs : hall::RichTextGlyphSource {
    void RequestCharacters(std::u16string_view, int, engine::ui::FontStyle) override {}
    void GetCharacterInfo(char32_t c, int size, engine::ui::FontStyle style, engine::ui::CharacterInfo& info) override {
        info = {};
        if (c == U'\n') return;
        const int k = static_cast<int>(c % 11);
        info.advance = 4 + k + (engine::ui::IsBold(style) ? 2 : 0) + size / 10;
        info.minX = k % 3 == 0 ? -1 : 0;
        info.maxX = info.advance - 1;
        info.maxY = size * (6 + k % 3) / 10;
        info.minY = -(size * (k % 4)) / 10;
        info.uvBottomLeft = {0.01f * static_cast<float>(k), 0};
        info.uvTopRight = {0.01f * static_cast<float>(k) + 0.1f, 0.5f};
        info.uvBottomRight = {info.uvTopRight.x, 0};
        info.uvTopLeft = {info.uvBottomLeft.x, 0.5f};
    }
};

struct Parsed {
    std::u16string text;
    P::Mask mask;
    P::ParamMap params;
    hall::RichTextPreloadList preload;
};

::testing::AssertionResult SameParse(const Parsed& a, const Parsed& b) {
    if (a.text != b.text) return ::testing::AssertionFailure() << "display texts differ";
    if (a.mask != b.mask) return ::testing::AssertionFailure() << "code arrays differ";
    if (a.params != b.params) return ::testing::AssertionFailure() << "arguments differ";
    if (a.preload.entries() != b.preload.entries()) return ::testing::AssertionFailure() << "picture lists differ";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameLayout(const RichTextLayout& a, const RichTextLayout& b,
                                      const RichTextLayoutSettings& s) {
    if (a.preferredWidth() != b.preferredWidth() || a.preferredHeight() != b.preferredHeight())
        return ::testing::AssertionFailure()
               << "preferred sizes differ: " << a.preferredWidth() << "x" << a.preferredHeight() << " against "
               << b.preferredWidth() << "x" << b.preferredHeight();
    if (a.lines().size() != b.lines().size())
        return ::testing::AssertionFailure() << a.lines().size() << " lines against " << b.lines().size();
    for (std::size_t k = 0; k < a.lines().size(); ++k) {
        const RichTextLineData &x = a.lines()[k], &y = b.lines()[k];
        const bool same = x.x == y.x && x.y == y.y && x.z == y.z && x.width == y.width && x.height == y.height &&
                          x.charMaxHeight == y.charMaxHeight && x.charMinY == y.charMinY && x.charMaxY == y.charMaxY &&
                          x.linkDatas == y.linkDatas && x.charDatas.size() == y.charDatas.size() &&
                          x.assetDatas.size() == y.assetDatas.size();
        if (!same) return ::testing::AssertionFailure() << "line " << k << " differs";
        for (std::size_t q = 0; q < x.charDatas.size(); ++q) {
            const auto &u = x.charDatas[q], &v = y.charDatas[q];
            if (u.cType != v.cType || !std::equal(std::begin(u.vertices), std::end(u.vertices), std::begin(v.vertices)))
                return ::testing::AssertionFailure() << "line " << k << " quad " << q << " differs";
        }
        for (std::size_t p = 0; p < x.assetDatas.size(); ++p) {
            const auto &u = x.assetDatas[p], &v = y.assetDatas[p];
            if (u.assetPath != v.assetPath || u.obj != v.obj || u.x != v.x || u.y != v.y || u.width != v.width ||
                u.height != v.height || u.offsetX != v.offsetX || u.offsetY != v.offsetY)
                return ::testing::AssertionFailure() << "line " << k << " picture " << p << " differs";
        }
    }
    engine::ui::VertexHelper va, vb;
    a.PopulateMesh(va, s);
    b.PopulateMesh(vb, s);
    if (va.vertices() != vb.vertices() || va.indices() != vb.indices())
        return ::testing::AssertionFailure() << "meshes differ";
    return ::testing::AssertionSuccess();
}

// Markup pieces: text of varied widths, every tag, half tags, the characters tag boundaries
// turn on, line breaks, wide and paired characters.
const char16_t* const kPieces[] = {
    u"ab",
    u"cde ",
    u"fghij",
    u" ",
    u"\n",
    u"<r>",
    u"<color=ff0000ff>",
    u"</color>",
    u"<u>",
    u"</u>",
    u"<d>",
    u"</d>",
    u"<b>",
    u"</b>",
    u"<i>",
    u"</i>",
    u"<size=24>",
    u"</size>",
    u"<url=go>",
    u"</url>",
    u"<res=p:a>",
    u"<res=p:b size=2 y=3>",
    u"<color=ff0000ff0000ffff>",
    u"<",
    u">",
    u"=",
    u"<url=",
    u"<size=",
    u"\u4e2d\u6587",
    u"\U0001F600",
    u"klmnopqrstuvw",
};

std::u16string RandomMarkup(std::mt19937& rng, int pieces) {
    std::u16string s;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    for (int k = 0; k < pieces; ++k) s += kPieces[pick(rng)];
    return s;
}

// Inserts a piece, removes a few units or replaces one, somewhere.
std::u16string RandomEdit(std::mt19937& rng, std::u16string s) {
    std::uniform_int_distribution<std::size_t> at(0, s.size());
    const std::size_t i = at(rng);
    switch (rng() % 3) {
        case 0: s.insert(i, kPieces[rng() % std::size(kPieces)]); break;
        case 1: s.erase(i, 1 + rng() % 4); break;
        default: {
            static constexpr char16_t kUnits[] = u"a>=< \nxW/";
            if (i < s.size()) s[i] = kUnits[rng() % (std::size(kUnits) - 1)];
            break;
        }
    }
    if (s.empty()) s = u"z";
    return s;
}

RichTextLayout::AssetTable Pictures(const hall::RichTextPreloadList& preload) {
    RichTextLayout::AssetTable table;
    for (const auto& [key, code] : preload.entries()) {
        hall::RichTextAssetData a;
        a.assetPath = key;
        a.width = key == u"p:a" ? 16.0f : 10.0f;
        a.height = key == u"p:a" ? 16.0f : 30.0f;
        table[key] = a;
    }
    return table;
}

struct Case {
    const char* name;
    RichTextLayoutSettings settings;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    RichTextLayoutSettings s;
    s.fontSize = 16;
    s.lineHeght = 18;
    s.offCharX = 1;
    s.rectSize = {120, 4000};
    s.pivot = {0, 1};
    cases.push_back({"wrapped, upper left", s});
    RichTextLayoutSettings middle = s;
    middle.alignment = 4;
    middle.pivot = {0.5f, 0.5f};
    middle.lineSpacing = 3.5f;
    middle.offCharX = 1.5f;
    cases.push_back({"middle centre with spacing", middle});
    RichTextLayoutSettings lower = s;
    lower.alignment = 8;
    lower.isNeedOutLine = true;
    lower.isCustomWidthToNewLine = true;
    lower.customWidthToNewLine = 77;
    cases.push_back({"lower right, outlined, custom width", lower});
    RichTextLayoutSettings narrow = s;
    narrow.rectSize = {11, 4000};
    cases.push_back({"narrower than most characters", narrow});
    RichTextLayoutSettings cut = s;
    cut.rectSize = {90, 120};
    cases.push_back({"truncated", cut});
    RichTextLayoutSettings overflow = s;
    overflow.horizontalOverflow = 1;
    overflow.verticalOverflow = 1;
    overflow.alignment = 5;
    cases.push_back({"overflowing, middle right", overflow});
    return cases;
}

TEST(RichTextEdit, EditsParseAndLayOutAsFromScratch) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(20261230);
        VariedGlyphs glyphs;
        // Lines walked by the edits against lines there were: the edits do keep lines.
        std::size_t walked = 0, shown = 0;
        for (int run = 0; run < 6; ++run) {
            Parsed edited;
            RichTextLayout incremental;
            std::u16string markup = RandomMarkup(rng, 30 + run * 10);
            edited.text = P::Parse(markup, true, edited.mask, edited.params, edited.preload);
            incremental.UpdateLines(&glyphs, c.settings, edited.text, edited.mask, edited.params,
                                    Pictures(edited.preload));
            for (int step = 0; step < 40; ++step) {
                markup = RandomEdit(rng, markup);
                edited.text = P::Reparse(markup, true, edited.text, edited.mask, edited.params, edited.preload);
                Parsed fresh;
                fresh.text = P::Parse(markup, true, fresh.mask, fresh.params, fresh.preload);
                std::ostringstream where;
                where << "run " << run << ", edit " << step;
                SCOPED_TRACE(where.str());
                ASSERT_TRUE(SameParse(edited, fresh));
                const auto pictures = Pictures(fresh.preload);
                incremental.UpdateLines(&glyphs, c.settings, edited.text, edited.mask, edited.params, pictures);
                RichTextLayout scratch;
                scratch.UpdateLines(&glyphs, c.settings, fresh.text, fresh.mask, fresh.params, pictures);
                ASSERT_TRUE(SameLayout(incremental, scratch, c.settings));
                walked += incremental.linesLaidOut();
                shown += incremental.lines().size();
            }
        }
        EXPECT_LT(walked, shown);
    }
}

TEST(RichTextEdit, ReparseKeepsTagsApartAtTheirBoundaries) {
    // Each edit joins, splits or moves tags right at the units the reparse starts and stops at.
    const std::pair<std::u16string, std::u16string> edits[] = {
        {u"a<b>c</b>d", u"a<b>c</b >d"},
        {u"<url=>x>y</url>", u"<url=>>x>y</url>"},
        {u"<url=a>b</url>", u"<url=a=>b</url>"},
        {u"<res=p:a><res=p:b>", u"<res=p:b><res=p:b>"},
        {u"<res=p:a>x<res=p:b>", u"<res=p:b>x<res=p:a>"},
        {u"<size=1\n2>x", u"<size=12>x"},
        {u"<color=ff0000ff>x<r>y", u"<color=ff0000ff>x<ry"},
        {u"<u>" + std::u16string(120, u'x') + u"</u>", u"<url=" + std::u16string(120, u'x') + u">"},
        {u"abc", u"abc<i>"},
        {u"<i>abc", u"abc"},
    };
    for (const auto& [before, after] : edits) {
        Parsed edited, fresh;
        edited.text = P::Parse(before, true, edited.mask, edited.params, edited.preload);
        edited.text = P::Reparse(after, true, edited.text, edited.mask, edited.params, edited.preload);
        fresh.text = P::Parse(after, true, fresh.mask, fresh.params, fresh.preload);
        EXPECT_TRUE(SameParse(edited, fresh));
    }
}

// A long wrapped text: one changed character lays out only the lines around it.
TEST(RichTextEdit, OneCharacterLaysOutOnlyTheLinesAroundIt) {
    VariedGlyphs glyphs;
    RichTextLayoutSettings s = Cases()[0].settings;
    std::u16string markup;
    for (int k = 0; k < 60; ++k) markup += u"some <color=20a040ff>words</color> and <u>more</u> ";
    Parsed p;
    RichTextLayout layout;
    p.text = P::Parse(markup, true, p.mask, p.params, p.preload);
    layout.UpdateLines(&glyphs, s, p.text, p.mask, p.params, {});
    const std::size_t lines = layout.lines().size();
    ASSERT_GT(lines, 40u);
    // 'o' and 'z' are as wide in these metrics (111 and 122 are both 1 modulo 11).
    markup[markup.find(u"some", markup.size() / 2) + 1] = u'z';
    p.text = P::Reparse(markup, true, p.text, p.mask, p.params, p.preload);
    layout.UpdateLines(&glyphs, s, p.text, p.mask, p.params, {});
    EXPECT_LE(layout.linesLaidOut(), 3u);
    RichTextLayout scratch;
    scratch.UpdateLines(&glyphs, s, p.text, p.mask, p.params, {});
    EXPECT_TRUE(SameLayout(layout, scratch, s));
    // Another setting lays everything out again.
    s.offCharX = 2;
    layout.UpdateLines(&glyphs, s, p.text, p.mask, p.params, {});
    EXPECT_EQ(layout.linesLaidOut(), layout.lines().size());
}

// The component's own mesh after edits is the mesh of a component given the final text at once.
TEST(RichTextEdit, AnEditedComponentDrawsWhatAFreshOneDraws) {
    engine::MainThread::ResetForTests();
    engine::MainThread::Adopt();
    auto make = [](const char* name) {
        auto go = engine::GameObject::Create(name);
        go->AddComponent<engine::ui::RectTransform>()->set_sizeDelta({150, 600});
        auto* t = go->AddComponent<hall::RichText>();
        t->SetGlyphSourceForTests(std::make_unique<VariedGlyphs>());
        t->set_alignment(4);
        return std::pair(go, t);
    };
    auto [editedGo, edited] = make("Edited");
    std::string text = "Hello <color=ff0000ff>red <u>underlined</u></color> world, <b>bold</b> and <url=x>link</url>";
    edited->set_text(text);
    edited->UpdateGeometry();
    for (std::size_t at : {7u, 30u, 60u, 3u}) {
        text.insert(at, "wx");
        edited->set_text(text);
        edited->UpdateGeometry();
    }
    auto [freshGo, fresh] = make("Fresh");
    fresh->set_text(text);
    fresh->UpdateGeometry();
    EXPECT_EQ(edited->parsedText(), fresh->parsedText());
    EXPECT_EQ(edited->mesh().vertices(), fresh->mesh().vertices());
    EXPECT_EQ(edited->mesh().indices(), fresh->mesh().indices());
    EXPECT_EQ(edited->preferredHeight(), fresh->preferredHeight());
}

}  // namespace
