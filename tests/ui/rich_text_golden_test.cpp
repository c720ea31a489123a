// Rich texts and the text mesh effects drawn through the GL device on the software rasteriser,
// against golden pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/image_encode.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/resource_manager.h"
#include "tests/engine/ui/rect_placement.h"
#include "tests/golden/golden.h"
#include "tools/hallpack/pack.h"
#include "ui/emoji_material.h"
#include "ui/emoji_text.h"
#include "ui/gradient.h"
#include "ui/non_breaking_space_text.h"
#include "ui/rich_text.h"
#include "ui/text_extend.h"
#include "ui/text_gradient.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::ui;
using RM = HallFramework::TALMOREX_ResourceManager;

// ASSERT_TRUE returns from the function it stands in, so this has to be a macro: inside a helper
// function it would end only the helper, and the test would go on with a renderer that did not
// start. The renderer's own error text becomes the failure message.
#define REQUIRE_GL(r) ASSERT_TRUE((r).ok()) << (r).error()

using ui_test::Place;

// The tests work with raw pointers into their scenes, which stay valid because keep holds the root
// objects. The renderer is a local of each test body, so it is gone before TearDown runs.
class RichTextGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        RM::ResetForTests();
    }
    // The resource manager is reset before the folder its bundle was loaded from is deleted. The
    // error_code overload does not throw, and a folder that was never made, as in the tests
    // without AddPictures, is no error.
    void TearDown() override {
        RM::ResetForTests();
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    // w and h repeat the renderer's size so that the backdrop spans the whole picture. It is
    // placed before anything else and is therefore the canvas's first child.
    Canvas* NewCanvas(Color backdrop, float w, float h) {
        auto go = GameObject::Create("Canvas");
        keep.push_back(go);
        auto* canvas = go->AddComponent<Canvas>();
        Place(canvas->transform(), "Backdrop", 0, 0, w, h)->AddComponent<Image>()->set_color(backdrop);
        return canvas;
    }
    // Gives every rich text the same starting look. Callers that want another size, alignment or
    // outline change it on the returned pointer, which is early enough because nothing is drawn
    // before Step.
    hall::RichText* Rich(Transform* parent, float x, float y, float w, float h, const std::string& markup) {
        auto* t = Place(parent, "Rich", x, y, w, h)->AddComponent<hall::RichText>();
        t->set_font(Font::GetBuiltin());
        t->set_fontSize(22);
        t->set_lineHeght(28);
        t->set_offCharX(1);
        t->set_text(markup);
        return t;
    }
    // An archive "pics" with a 32 x 32 picture "ico/star.png": a yellow disc on clear.
    void AddPictures() {
        // Makes src and ico in one go; an ofstream creates a file but not the folders above it.
        fs::create_directories(tmp / "src" / "ico");
        std::vector<Color32> px(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // 15.5 is the middle of pixels 0 to 31, so the disc is symmetric. In row 15 dy is
                // -0.5 and dx may reach 13.5 (182.5 in all) but not 14.5 (210.5), so columns 2 to
                // 29 are yellow and two stay clear on each side.
                const float dx = x - 15.5f, dy = y - 15.5f;
                px[static_cast<std::size_t>(y * 32 + x)] =
                    dx * dx + dy * dy < 200 ? Color32(250, 200, 30, 255) : Color32(0, 0, 0, 0);
            }
        auto png = EncodePng(32, 32, px);
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before PackFolder reads it.
        std::ofstream(tmp / "src" / "ico" / "star.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // src is the root of the archive, so the picture's path inside it is ico/star.png, the
        // part the res tags write after "pics:".
        hallpack::PackFolder(tmp / "src", tmp / "pics.u3d");
        RM::AddBundle("pics.u3d", AssetBundle::LoadFromFile(tmp / "pics.u3d"), false);
    }

    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process share the path one after another, which works because TearDown removes
    // it.
    fs::path tmp = fs::temp_directory_path() / ("richtext_golden_" + std::to_string(::getpid()));
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(RichTextGoldenTest, SizesColoursPicturesEmojiAndAWrappedParagraph) {
    golden::HeadlessRenderer r(520, 420);
    REQUIRE_GL(r);
    AddPictures();
    Canvas* canvas = NewCanvas(Color(0.93f, 0.93f, 0.9f, 1), 520, 420);
    Transform* c = canvas->transform();
    // Sizes above and below the base of 22 share one line here, and the last words check bold and
    // italic alone and then nested.
    Rich(c, 10, 370, 500, 40,
         "Plain <size=34>big</size> <size=14>small</size> <b>bold</b> <i>italic</i> <b><i>both</i></b>");
    // Eight digits give one colour and sixteen give two, the first for the top of the glyphs and
    // the second for the bottom. The colour change inside the underlined word makes the underline
    // change colour half way.
    Rich(c, 10, 325, 500, 40,
         "<color=d02020ff>red</color> <color=2050e0ff>blue</color> <color=ff0000ff0000ffff>gradient</color> "
         "<u>under<color=20a040ff>line</color></u> <d>struck</d>");
    // The same picture appears at its own size and at one and a half times that. Both emoji are
    // four-byte UTF-8 sequences, which become two UTF-16 units each. The '!' also ends the last
    // hex escape, which would swallow any hex digit that followed it.
    Rich(c, 10, 270, 500, 55,
         "Star <res=pics:ico/star.png> and <res=pics:ico/star.png size=1.5> with emoji "
         "\xF0\x9F\x98\x80\xF0\x9F\x8E\xB2!");
    auto* outlined = Rich(c, 10, 235, 500, 40, "<color=ffffffff>Outlined text</color> <url=x>a link</url>");
    outlined->set_isNeedOutLine(true);
    outlined->set_outLineColor(Color(0.1f, 0.1f, 0.3f, 1));
    auto* para = Rich(c, 10, 10, 300, 215,
                      "Wrapped paragraph of Latin text mixed with 中文字符和标点，汉字按字换行 and back to Latin "
                      "again, then 更多的中文 to fill the lines.");
    // Replaces the 22 and 28 set by Rich, so the mixed paragraph fills its 300-wide box with
    // several lines at a smaller size.
    para->set_fontSize(18);
    para->set_lineHeght(24);
    auto* centred = Rich(c, 320, 10, 190, 215, "<size=16>Centred\nlines of\ndifferent widths</size>");
    // 4 is the middle of the nine positions, centred both ways. The three lines differ in width,
    // so each needs its own left edge.
    centred->set_alignment(4);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(4), "rich_text_markup"));
}

// A 128 x 128 emoji atlas of four 64-pixel cells: a smiling face, a heart, a diamond and a moon.
std::shared_ptr<Texture2D> EmojiAtlas() {
    auto atlas = std::make_shared<Texture2D>(128, 128);
    // Starts fully clear, so a pixel that passes none of the shape tests below stays transparent.
    std::vector<Color32> px(128 * 128, Color32(0, 0, 0, 0));
    // The remainder by 64 gives all four cells the same local range: x = 0 and x = 64 both give u
    // = 0.5 / 32 - 1 = -0.984, and x = 63 and x = 127 both give 0.984.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Cell-local coordinates from -1 to 1, y up.
            const float u = (x % 64 + 0.5f) / 32 - 1, v = (y % 64 + 0.5f) / 32 - 1;
            Color32& c = px[static_cast<std::size_t>(y * 128 + x)];
            // The quarter a pixel lies in picks its shape. The emoji table in the test below names
            // the same quarters by their offsets, 0 or 0.5, so moving a shape here means changing
            // its row there.
            const bool left = x < 64, bottom = y < 64;
            if (left && bottom) {
                // The disc comes first and the eyes and mouth overwrite it; in the other order the
                // yellow would cover them.
                if (u * u + v * v < 0.9f) c = Color32(250, 205, 40, 255);
                // fabs folds the cell at its middle, so one test paints both eyes, at u = -0.35
                // and u = 0.35.
                const float ex = std::fabs(u) - 0.35f, ey = v - 0.3f;
                if (ex * ex + ey * ey < 0.02f) c = Color32(60, 40, 20, 255);
                // The mouth is the part below v = -0.15 of a ring between radius 0.5 and 0.6.
                const float r = u * u + (v + 0.05f) * (v + 0.05f);
                if (v < -0.15f && r > 0.25f && r < 0.36f) c = Color32(60, 40, 20, 255);
            } else if (!left && bottom) {
                // The heart is the inside of the curve (x² + y² - 1)³ = x²y³. The factor 1.2
                // shrinks it and the 0.2 moves it down: along u = 0 it reaches from v = -1, the
                // bottom of the cell, to about 0.67.
                const float hx = u * 1.2f, hy = v * 1.2f + 0.2f;
                const float f = hx * hx + hy * hy - 1;
                if (f * f * f - hx * hx * hy * hy * hy < 0) c = Color32(225, 40, 60, 255);
            } else if (left && !bottom) {
                if (std::fabs(u) + std::fabs(v) < 0.9f) c = Color32(40, 170, 90, 255);
                // Painted over the green diamond, leaving a light core with a green rim.
                if (std::fabs(u) + std::fabs(v) < 0.35f) c = Color32(240, 255, 240, 255);
            } else {
                // A crescent is left where the large disc is not covered by a second one centred
                // up and to the right at (0.35, 0.2).
                const float d = (u - 0.35f) * (u - 0.35f) + (v - 0.2f) * (v - 0.2f);
                if (u * u + v * v < 0.8f && d > 0.45f) c = Color32(130, 90, 220, 255);
            }
        }
    atlas->SetPixels32(px);
    atlas->Apply();
    return atlas;
}

TEST_F(RichTextGoldenTest, EmojiTextDrawsItsCodesFromTheEmojiAtlas) {
    golden::HeadlessRenderer r(420, 200);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.96f, 0.95f, 0.9f, 1), 420, 200);
    // Tabs separate the fields. The last three are the cell's left and bottom edge and its size as
    // fractions of the atlas, so 0.5 is 64 of 128 pixels.
    const std::string rows =
        "1\t[s]\tsmile\t0\t0\t0.5\n2\t[h]\theart\t0.5\t0\t0.5\n"
        "3\t[g]\tgem\t0\t0.5\t0.5\n4\t[m]\tmoon\t0.5\t0.5\t0.5\n";
    auto table = std::make_shared<TextAsset>("emoji", std::vector<std::uint8_t>(rows.begin(), rows.end()));
    auto material = hall::CreateEmojiMaterial(EmojiAtlas());
    // A font of its own: glyphs it adds to the built-in font's atlas would move the others'.
    auto font = Font::FromFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    // The three texts share one font, material and table, and the string is set last, when all of
    // these are in place.
    auto emoji = [&](float y, float h, int size, Color colour, const std::string& s) {
        auto* t = Place(canvas->transform(), "Emoji", 10, y, 400, h)->AddComponent<hall::EmojiText>();
        t->set_font(font);
        t->set_material(material);
        t->set_Emoji(table);
        t->set_fontSize(size);
        t->set_color(colour);
        t->set_text(s);
        return t;
    };
    // Covers two codes with no character between them, and a bracketed word that has no row in the
    // table.
    emoji(150, 40, 24, Color(0.1f, 0.1f, 0.1f, 1), "Hello [s] and [h][g], not [zz]");
    // The emoji keep their own colours inside coloured and link text.
    emoji(100, 40, 24, Color(0.1f, 0.1f, 0.1f, 1), "<color=#c03020ff>Red [m]</color> <a href=shop>to the [g] shop</a>");
    // At size 30 the text is too long for the 400-wide box, so codes are drawn on more than one
    // line.
    auto* wrapped = emoji(10, 80, 30, Color(0.2f, 0.2f, 0.5f, 1), "Big [s] text that wraps [h] onto a second [m] line");
    wrapped->m_EmojiOffsetY = -2;
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "emoji_text"));
}

TEST_F(RichTextGoldenTest, TextMeshEffects) {
    golden::HeadlessRenderer r(420, 300);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.12f, 0.12f, 0.15f, 1), 420, 300);
    // The texts start out white, so the colours of the two gradient rows come from the effects
    // alone.
    auto text = [&](float y, const std::string& s) {
        auto* t = Place(canvas->transform(), "Text", 10, y, 400, 60)->AddComponent<Text>();
        t->set_text(s);
        t->set_fontSize(30);
        t->set_alignment(TextAnchor::MiddleCenter);
        t->set_color(Color::white());
        return t;
    };
    auto* spaced = text(230, "Spaced letters");
    // Each effect is added to the object that carries its Text.
    auto* extend = spaced->gameObject()->AddComponent<hall::TextExtend>();
    extend->_useColSpacing = true;
    extend->_colSpacing = 6;
    auto* arched = text(160, "An arched line of text");
    auto* warp = arched->gameObject()->AddComponent<hall::TextExtend>();
    warp->_useWarp = true;
    warp->_warp = 24;
    warp->_warpLength = 220;
    auto* banded = text(90, "Three-key gradient");
    auto* tg = banded->gameObject()->AddComponent<hall::TextGradient>();
    // Three keys at 0, 0.5 and 1: a gradient that blended only the first and last would miss the
    // orange in the middle.
    tg->gradientColor.set_colorKeys(
        {{Color(1, 0.9f, 0.2f, 1), 0}, {Color(1, 0.3f, 0.1f, 1), 0.5f}, {Color(0.6f, 0.1f, 0.6f, 1), 1}});
    auto* whole = text(20, "Whole-text Gradient");
    auto* g = whole->gameObject()->AddComponent<hall::Gradient>();
    g->topColor = Color32(120, 220, 255, 255);
    g->bottomColor = Color(0.1f, 0.3f, 0.9f, 1);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "text_mesh_effects"));
}

// The same words in two narrow boxes: the left wraps at its blanks, the right (no-break spaces)
// only where a line is full.
TEST_F(RichTextGoldenTest, NoBreakSpacesKeepWordsTogether) {
    golden::HeadlessRenderer r(340, 120);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.95f, 0.95f, 0.92f, 1), 340, 120);
    for (int k = 0; k < 2; ++k) {
        // The boxes start at x = 10 and x = 180 and are 150 wide, which leaves a gap of 20 between
        // them.
        GameObject* go = Place(canvas->transform(), "Text", 10.0f + 170 * k, 10, 150, 100);
        go->AddComponent<Image>()->set_color(Color(0.85f, 0.88f, 0.95f, 1));
        GameObject* label = Place(go->transform(), "Label", 0, 0, 150, 100);
        auto* t = label->AddComponent<Text>();
        t->set_fontSize(20);
        t->set_color(Color(0.1f, 0.1f, 0.2f, 1));
        // Added before the text is set, so the string arrives with the component already in place.
        if (k == 1) label->AddComponent<hall::NonBreakingSpaceTextComponent>();
        t->set_text("Keep all of these words on one line");
    }
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "text_no_break_spaces"));
}

TEST_F(RichTextGoldenTest, InputFieldMidEditWithASelection) {
    golden::HeadlessRenderer r(360, 140);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.85f, 0.87f, 0.9f, 1), 360, 140);
    auto es = GameObject::Create("EventSystem");
    keep.push_back(es);
    auto* system = es->AddComponent<EventSystem>();
    // The label is inset by 8 at the sides and 4 above and below, hence 340 - 16 = 324 wide and 70
    // - 8 = 62 or 40 - 8 = 32 high.
    auto field = [&](float y, bool multi) {
        GameObject* go = Place(canvas->transform(), "Field", 10, y, 340, multi ? 70 : 40);
        go->AddComponent<Image>()->set_color(Color::white());
        auto* f = go->AddComponent<InputField>();
        GameObject* label = Place(go->transform(), "Text", 8, 4, 324, multi ? 62 : 32);
        auto* t = label->AddComponent<Text>();
        t->set_fontSize(20);
        t->set_color(Color(0.1f, 0.1f, 0.1f, 1));
        t->set_alignment(multi ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft);
        f->set_textComponent(t);
        if (multi) f->set_lineType(InputField::LineType::MultiLineNewline);
        return f;
    };
    auto* single = field(90, false);
    single->set_text("Hello wide world");
    system->SetSelectedGameObject(single->gameObject());
    // Positions lie between characters: 6 is before the 'w' and 10 after the 'e', so exactly
    // "wide" is selected.
    single->set_selectionAnchorPosition(6);
    single->set_selectionFocusPosition(10);
    auto* multi = field(10, true);
    multi->set_text("First line\nsecond 行");
    multi->ActivateInputField();
    // "First line" and its line feed take 11 positions and "second" six more, so the caret stands
    // at the end of "second", before the blank.
    multi->set_caretPosition(17);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "input_field_editing"));
}

}  // namespace
