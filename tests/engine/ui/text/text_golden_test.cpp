// Text drawn through the GL device on the software rasteriser, against golden pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/text/ui_scene.h"
#include "tests/golden/golden.h"

namespace engine::ui {
namespace {

// ASSERT_TRUE returns from the function it stands in, so this works only in a function returning
// void and belongs straight in the test body. Each test calls it right after making its renderer,
// so nothing is drawn or compared when there is no GL, and the renderer's own error text ends up
// in the failure message.
#define REQUIRE_GL(r) ASSERT_TRUE((r).ok()) << (r).error()

class TextGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
    }
    // A panel with a text over it, both covering the rect.
    Text* Label(text_test::UIScene& scene, const std::string& value, float x, float y, float w, float h,
                Color panel = Color(0.16f, 0.18f, 0.24f, 1)) {
        // Panel and text are siblings with the same rect, and the panel is added first so that the
        // text lies over it.
        scene.Add<Image>("Panel", x, y, w, h)->set_color(panel);
        Text* text = scene.Add<Text>("Text", x, y, w, h);
        text->set_text(value);
        // A starting size only; several tests set another one on the returned text.
        text->set_fontSize(18);
        return text;
    }
};

TEST_F(TextGoldenTest, NineAlignments) {
    golden::HeadlessRenderer r(480, 300);
    REQUIRE_GL(r);
    text_test::UIScene scene;
    const char* names[9] = {"Upper left",   "Upper centre", "Upper right",  "Middle left", "Middle centre",
                            "Middle right", "Lower left",   "Lower centre", "Lower right"};
    for (int a = 0; a < 9; ++a) {
        // Columns step by 158 (150 wide plus a gap of 8) and rows by 98 (92 high plus 6). The y
        // axis points up, so row 0 takes the highest y: a = 0 lands at (8, 200), a = 4 at (166,
        // 102) and a = 8 at (324, 4), all inside 480 x 300.
        const float x = 8 + (a % 3) * 158.0f, y = 300 - 8 - 92 - (a / 3) * 98.0f;
        Text* t = Label(scene, names[a], x, y, 150, 92);
        // The cast needs TextAnchor to count row by row from the upper left, the order of the
        // names above. With a = 4 the box reads "Middle centre" and must be centred both ways.
        t->set_alignment(static_cast<TextAnchor>(a));
    }
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "text_alignments"));
}

TEST_F(TextGoldenTest, WrapLineSpacingAndBestFit) {
    golden::HeadlessRenderer r(480, 300);
    REQUIRE_GL(r);
    text_test::UIScene scene;
    Text* wrap = Label(scene,
                       "Lines wrap at blanks, a very-long-word-without-any-blank breaks by character, and "
                       "line spacing 1.3 spreads them.",
                       8, 8, 220, 284);
    wrap->set_lineSpacing(1.3f);
    // Four lines at size 20 in a box 70 high: the last has no room, which the line count of 3
    // checks below.
    Text* cut = Label(scene, "Truncated:\nline two\nline three\nline four is cut", 240, 8, 232, 70);
    cut->set_fontSize(20);
    Text* big = Label(scene, "Best fit", 240, 222, 232, 70, Color(0.25f, 0.15f, 0.15f, 1));
    big->set_resizeTextForBestFit(true);
    big->set_resizeTextMinSize(8);
    big->set_resizeTextMaxSize(120);
    big->set_alignment(TextAnchor::MiddleCenter);
    // Same width and same limits of 8 and 120 as the short text, and a taller box, so only the
    // length of the text can push its size down.
    Text* many = Label(scene, "Best fit shrinks a longer text until every line fits the box", 240, 90, 232, 120,
                       Color(0.15f, 0.25f, 0.15f, 1));
    many->set_resizeTextForBestFit(true);
    many->set_resizeTextMinSize(8);
    many->set_resizeTextMaxSize(120);
    many->set_alignment(TextAnchor::MiddleCenter);
    // The scene is rendered before the generators are read, so the sizes and the line count
    // checked below belong to the picture just taken.
    const auto image = r.Step(3);
    EXPECT_TRUE(golden::MatchesGolden(image, "text_wrap_bestfit"));
    // 40 is a dividing line between the two best-fit results, not an exact size, so small changes
    // in font metrics do not fail these two checks.
    EXPECT_GT(big->cachedTextGenerator().fontSizeUsedForBestFit(), 40);
    EXPECT_LT(many->cachedTextGenerator().fontSizeUsedForBestFit(), 40);
    EXPECT_EQ(cut->cachedTextGenerator().lineCount(), 3);
}

TEST_F(TextGoldenTest, RichTagsCjkAndEmoji) {
    golden::HeadlessRenderer r(480, 240);
    REQUIRE_GL(r);
    text_test::UIScene scene;
    // The last colour has eight hex digits: the final pair, 80, is an alpha of 128 out of 255,
    // which gives the half-transparent word.
    Text* rich = Label(scene,
                       "<b>Bold</b> <i>italic</i> <b><i>both</i></b> <color=#ff5050>red</color> "
                       "<size=30>big</size> <color=lightblue>light blue</color> <color=#ffd70080>half</color>",
                       8, 160, 464, 72);
    rich->set_alignment(TextAnchor::MiddleLeft);
    // Characters outside ASCII are spelled as UTF-8 bytes, so the text does not depend on how the
    // compiler reads the source. A hex escape swallows every hex digit after it, so when editing,
    // split the literal before a following digit or a letter from a to f.
    Text* cjk =
        Label(scene,
              "\xE6\xAC\xA2\xE8\xBF\x8E\xE5\x85\x89\xE4\xB8\xB4 \xE6\xB8\xB8\xE6\x88\x8F\xE5\xA4\xA7\xE5\x8E\x85 "
              "<b>\xE9\x87\x91\xE5\xB8\x81</b> <i>\xE6\x8D\x95\xE9\xB1\xBC</i>",
              8, 84, 464, 68);
    cjk->set_fontSize(24);
    cjk->set_alignment(TextAnchor::MiddleCenter);
    Text* emoji = Label(scene,
                        "Coins \xF0\x9F\xAA\x99 <color=#ffd700>12,500</color> \xF0\x9F\x98\x80\xF0\x9F\x8E\x89"
                        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x87\xA8\xF0\x9F\x87\xB3 \xE2\x9D\xA4\xEF\xB8\x8F",
                        8, 8, 464, 68);
    emoji->set_fontSize(26);
    emoji->set_alignment(TextAnchor::MiddleRight);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "text_rich_cjk_emoji"));
}

TEST_F(TextGoldenTest, BadInputStillDrawsSensibly) {
    std::vector<std::string> lines;
    // Added before the renderer and the texts exist, so messages logged while the fonts are being
    // set are kept as well.
    const auto logs = Debug::AddThreadedHandler(
        [&](const std::string& message, const std::string&, LogType) { lines.push_back(message); });
    // Searches for a part of a line, so the checks below need only a telling fragment and not the
    // whole message.
    auto logged = [&](std::string_view part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    };
    golden::HeadlessRenderer r(480, 200);
    REQUIRE_GL(r);
    text_test::UIScene scene;
    // A font file that is not one draws with the built-in face; so does a text with no font.
    Text* broken = Label(scene, "Broken font file", 8, 140, 228, 52);
    // Four bytes that spell a word, under a font file's name; that name must come back in the
    // logged message.
    broken->set_font(Font::FromMemory("Broken.ttf", {'n', 'o', 'p', 'e'}));
    Text* none = Label(scene, "No font at all", 244, 140, 228, 52);
    none->set_font(nullptr);
    // A megabyte of text (with tags and bad UTF-8) in a small box: what fits is drawn.
    std::string huge;
    // The size is tested before each append, so the text ends at 1048576 bytes or up to one piece
    // more. The byte FF can never occur in UTF-8, and C3 opens a two-byte character that the blank
    // after it leaves unfinished, so each piece carries both kinds of error.
    while (huge.size() < (1u << 20))
        huge += "<b>1 MB</b> of text \xFF\xC3 <color=#80ff80>\xE4\xB8\xAD\xE6\x96\x87</color> ";
    Text* big = Label(scene, huge, 8, 8, 464, 124);
    big->set_fontSize(16);
    const auto image = r.Step(3);
    // The handler writes into the local vector, so it is taken off before the messages are
    // searched.
    Debug::RemoveHandler(logs);
    EXPECT_TRUE(golden::MatchesGolden(image, "text_bad_input"));
    EXPECT_TRUE(logged("Broken.ttf is not a usable font"));
    EXPECT_TRUE(logged("no font; drawing with Arial.ttf"));
    EXPECT_TRUE(logged("more than 16383 visible characters"));
    // A text that gave up and drew nothing would also be quick and quiet; this asks for a mesh
    // with real content.
    EXPECT_GT(big->mesh().currentVertCount(), 100);
}

}  // namespace
}  // namespace engine::ui
