// The text mesh effects on hand-made vertex streams (six vertices per glyph: top left, top right,
// bottom right, bottom right, bottom left, top left), and the no-break-space rewriter on a text.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/gradient.h"
#include "ui/non_breaking_space_text.h"
#include "ui/text_extend.h"
#include "ui/text_gradient.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::ui::TextAnchor;
using engine::ui::UIVertex;
using engine::ui::VertexHelper;

// One 10 x 20 quad per glyph, the n-th with its left edge at 20 n, coloured `color`.
VertexHelper Glyphs(int count, Color32 color = {255, 255, 255, 255}) {
    VertexHelper vh;
    for (int n = 0; n < count; ++n) {
        UIVertex q[4];
        const float x = 20.0f * n;
        const float xs[4] = {x, x + 10, x + 10, x}, ys[4] = {20, 20, 0, 0};
        for (int k = 0; k < 4; ++k) {
            q[k].position = {xs[k], ys[k], 0};
            q[k].color = color;
            q[k].uv0 = {xs[k] / 100, ys[k] / 100, 0, 0};
        }
        vh.AddUIVertexQuad(q);
    }
    return vh;
}

std::vector<UIVertex> Stream(const VertexHelper& vh) {
    std::vector<UIVertex> s;
    vh.GetUIVertexStream(s);
    return s;
}

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        go = GameObject::Create("Text");
        go->AddComponent<engine::ui::RectTransform>();
        text = go->AddComponent<engine::ui::Text>();
    }
    void TearDown() override { engine::Player::ResetForTests(); }
    std::shared_ptr<GameObject> go;
    engine::ui::Text* text = nullptr;
};

TEST_F(EffectsTest, TextExtendSpreadsEachLineFromItsAnchor) {
    struct Case {
        TextAnchor anchor;
        std::string text;
        std::vector<float> moves;  // per glyph
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, "abc", {0, 4, 8}},
        {TextAnchor::MiddleRight, "abc", {-8, -4, 0}},
        {TextAnchor::LowerCenter, "abc", {-4, 0, 4}},
        {TextAnchor::UpperCenter, "ab", {-2, 2}},
        // Each line from its own start: the second line starts after the first's quads.
        {TextAnchor::UpperLeft, "ab\ncd", {0, 4, 0, 4}},
        // A blank makes no quad but counts as a character of its line.
        {TextAnchor::UpperLeft, "a b", {0, 4}},
    };
    auto* effect = go->AddComponent<hall::TextExtend>();
    effect->_useColSpacing = true;
    effect->_colSpacing = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text->set_text(c.text);
        text->set_alignment(c.anchor);
        VertexHelper vh = Glyphs(static_cast<int>(c.moves.size()));
        const auto before = Stream(vh);
        effect->ModifyMesh(vh);
        const auto after = Stream(vh);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t v = 0; v < after.size(); ++v)
            EXPECT_FLOAT_EQ(after[v].position.x - before[v].position.x, c.moves[v / 6]) << v;
    }
}

TEST_F(EffectsTest, TextExtendStopsAtTheEndOfAShortStream) {
    auto* effect = go->AddComponent<hall::TextExtend>();
    effect->_useColSpacing = true;
    effect->_colSpacing = 4;
    text->set_text("<b>abc</b>\nline two");
    VertexHelper vh = Glyphs(2);
    effect->ModifyMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 12);
}

TEST_F(EffectsTest, TextExtendWarpRaisesTheMiddle) {
    auto* effect = go->AddComponent<hall::TextExtend>();
    effect->_useWarp = true;
    effect->_warp = 10;
    effect->_warpLength = 100;
    // Quads at 0..10 and 190..200: the middle is x 100.
    VertexHelper vh;
    for (float x : {0.0f, 50.0f, 100.0f, 150.0f, 200.0f}) {
        UIVertex q[4];
        for (auto& v : q) v.position = {x, 0, 0};
        vh.AddUIVertexQuad(q);
    }
    effect->ModifyMesh(vh);
    const auto s = Stream(vh);
    EXPECT_FLOAT_EQ(effect->_middleX, 100);
    const float rises[5] = {0, 7.5f, 10, 7.5f, 0};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(6 * k)].position.y, rises[k]) << k;
    EXPECT_EQ(hall::TextExtend::GetSpaceCount(u"a b\nc "), 3);
}

TEST_F(EffectsTest, TextGradientBandsPerKey) {
    auto* effect = go->AddComponent<hall::TextGradient>();
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    effect->gradientColor.set_colorKeys({{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}});
    VertexHelper vh = Glyphs(2);
    effect->ModifyMesh(vh);
    auto s = Stream(vh);
    ASSERT_EQ(s.size(), 12u);
    EXPECT_EQ(vh.currentIndexCount(), 12);
    // a, b, d, d, c, a: top edge red, bottom edge blue.
    EXPECT_EQ(s[0].color, red);
    EXPECT_EQ(s[1].color, red);
    EXPECT_EQ(s[2].color, blue);
    EXPECT_EQ(s[4].color, blue);
    EXPECT_EQ(s[0].position.y, 20);
    EXPECT_EQ(s[2].position.y, 0);

    effect->gradientColor.set_colorKeys({{Color(1, 0, 0, 1), 0}, {Color(0, 1, 0, 1), 0.25f}, {Color(0, 0, 1, 1), 1}});
    vh = Glyphs(2);
    effect->ModifyMesh(vh);
    s = Stream(vh);
    ASSERT_EQ(s.size(), 24u);
    // The band edge at a quarter from the top, in the key's colour, its UVs interpolated.
    EXPECT_FLOAT_EQ(s[2].position.y, 15);
    EXPECT_EQ(s[2].color, (Color32{0, 255, 0, 255}));
    EXPECT_FLOAT_EQ(s[2].uv0.y, 0.15f);
    EXPECT_EQ(s[2].uv2, engine::Vector4());

    // Horizontal: left edge to right edge.
    effect->isVertical = false;
    effect->gradientColor.set_colorKeys({{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}});
    vh = Glyphs(1);
    effect->ModifyMesh(vh);
    s = Stream(vh);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].position.x, 0);
    EXPECT_EQ(s[0].color, red);
    EXPECT_EQ(s[1].position.x, 0);  // b is the bottom left corner
    EXPECT_EQ(s[2].position.x, 10);
    EXPECT_EQ(s[2].color, blue);
}

// One key has no band to cut: the quad keeps its shape in that colour instead of vanishing.
TEST_F(EffectsTest, TextGradientWithOneKeyKeepsTheText) {
    auto* effect = go->AddComponent<hall::TextGradient>();
    effect->gradientColor.set_colorKeys({{Color(0, 1, 0, 1), 0.5f}});
    VertexHelper vh = Glyphs(3);
    effect->ModifyMesh(vh);
    const auto s = Stream(vh);
    ASSERT_EQ(s.size(), 18u);
    for (const auto& v : s) EXPECT_EQ(v.color, (Color32{0, 255, 0, 255}));
}

TEST_F(EffectsTest, TextGradientMultiplies) {
    EXPECT_EQ(hall::TextGradient::Multiply({255, 255, 255, 255}, {255, 128, 10, 0}), (Color32{254, 127, 9, 0}));
    auto* effect = go->AddComponent<hall::TextGradient>();
    effect->isMultiplyTextColor = true;
    effect->gradientColor.set_colorKeys({{Color(1, 1, 1, 1), 0}, {Color(1, 1, 1, 1), 1}});
    VertexHelper vh = Glyphs(1, {200, 100, 50, 255});
    effect->ModifyMesh(vh);
    EXPECT_EQ(Stream(vh)[0].color, (Color32{199, 99, 49, 254}));
}

TEST_F(EffectsTest, GradientSpansTheWholeText) {
    auto* effect = go->AddComponent<hall::Gradient>();
    effect->topColor = {255, 0, 0, 255};
    effect->bottomColor = Color(0, 0, 1, 1);
    VertexHelper vh;
    // A tall glyph 0..40 and a short one 10..20.
    for (auto [lo, hi] : {std::pair(0.0f, 40.0f), std::pair(10.0f, 20.0f)}) {
        UIVertex q[4];
        const float ys[4] = {hi, hi, lo, lo};
        for (int k = 0; k < 4; ++k) q[k].position = {0, ys[k], 0};
        vh.AddUIVertexQuad(q);
    }
    effect->ModifyMesh(vh);
    const auto s = Stream(vh);
    EXPECT_EQ(s[0].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(s[2].color, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(s[6].color, (Color32{127, 0, 127, 255}));  // half way up, truncated
}

TEST_F(EffectsTest, GradientOnAFlatTextTakesTheTopColour) {
    auto* effect = go->AddComponent<hall::Gradient>();
    effect->topColor = {255, 0, 0, 255};
    VertexHelper vh;
    UIVertex q[4];
    for (int k = 0; k < 4; ++k) q[k].position = {static_cast<float>(k), 5, 0};
    vh.AddUIVertexQuad(q);
    effect->ModifyMesh(vh);
    for (const auto& v : Stream(vh)) EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));
}

TEST_F(EffectsTest, NonBreakingSpacesReplaceBlanksOnce) {
    auto* nbsp = go->AddComponent<hall::NonBreakingSpaceTextComponent>();
    ASSERT_EQ(nbsp->text(), text);
    int changes = 0;
    text->RegisterDirtyVerticesCallback(engine::Delegate<void()>([&] { ++changes; }));
    text->set_text("a b");
    EXPECT_EQ(text->text(),
              "a\xC2\xA0"
              "b");
    EXPECT_EQ(changes, 2);  // the blank text, then the rewritten one
    text->set_text("ab");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(text->text(), "ab");
}

}  // namespace
