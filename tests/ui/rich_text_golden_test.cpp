// Rich texts and the text mesh effects drawn through the GL device on the software rasteriser,
// against golden pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/image_encode.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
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
#include "ui/gradient.h"
#include "ui/rich_text.h"
#include "ui/text_extend.h"
#include "ui/text_gradient.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::ui;
using RM = HallFramework::TALMOREX_ResourceManager;

#define REQUIRE_GL(r) ASSERT_TRUE((r).ok()) << (r).error()

using ui_test::Place;

class RichTextGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        RM::ResetForTests();
    }
    void TearDown() override {
        RM::ResetForTests();
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    Canvas* NewCanvas(Color backdrop, float w, float h) {
        auto go = GameObject::Create("Canvas");
        keep.push_back(go);
        auto* canvas = go->AddComponent<Canvas>();
        Place(canvas->transform(), "Backdrop", 0, 0, w, h)->AddComponent<Image>()->set_color(backdrop);
        return canvas;
    }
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
        fs::create_directories(tmp / "src" / "ico");
        std::vector<Color32> px(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float dx = x - 15.5f, dy = y - 15.5f;
                px[static_cast<std::size_t>(y * 32 + x)] =
                    dx * dx + dy * dy < 200 ? Color32(250, 200, 30, 255) : Color32(0, 0, 0, 0);
            }
        auto png = EncodePng(32, 32, px);
        std::ofstream(tmp / "src" / "ico" / "star.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        hallpack::PackFolder(tmp / "src", tmp / "pics.u3d");
        RM::AddBundle("pics.u3d", AssetBundle::LoadFromFile(tmp / "pics.u3d"), false);
    }

    fs::path tmp = fs::temp_directory_path() / ("richtext_golden_" + std::to_string(::getpid()));
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(RichTextGoldenTest, SizesColoursPicturesEmojiAndAWrappedParagraph) {
    golden::HeadlessRenderer r(520, 420);
    REQUIRE_GL(r);
    AddPictures();
    Canvas* canvas = NewCanvas(Color(0.93f, 0.93f, 0.9f, 1), 520, 420);
    Transform* c = canvas->transform();
    Rich(c, 10, 370, 500, 40,
         "Plain <size=34>big</size> <size=14>small</size> <b>bold</b> <i>italic</i> <b><i>both</i></b>");
    Rich(c, 10, 325, 500, 40,
         "<color=d02020ff>red</color> <color=2050e0ff>blue</color> <color=ff0000ff0000ffff>gradient</color> "
         "<u>under<color=20a040ff>line</color></u> <d>struck</d>");
    Rich(c, 10, 270, 500, 55,
         "Star <res=pics:ico/star.png> and <res=pics:ico/star.png size=1.5> with emoji "
         "\xF0\x9F\x98\x80\xF0\x9F\x8E\xB2!");
    auto* outlined = Rich(c, 10, 235, 500, 40, "<color=ffffffff>Outlined text</color> <url=x>a link</url>");
    outlined->set_isNeedOutLine(true);
    outlined->set_outLineColor(Color(0.1f, 0.1f, 0.3f, 1));
    auto* para = Rich(c, 10, 10, 300, 215,
                      "Wrapped paragraph of Latin text mixed with 中文字符和标点，汉字按字换行 and back to Latin "
                      "again, then 更多的中文 to fill the lines.");
    para->set_fontSize(18);
    para->set_lineHeght(24);
    auto* centred = Rich(c, 320, 10, 190, 215, "<size=16>Centred\nlines of\ndifferent widths</size>");
    centred->set_alignment(4);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(4), "rich_text_markup"));
}

TEST_F(RichTextGoldenTest, TextMeshEffects) {
    golden::HeadlessRenderer r(420, 300);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.12f, 0.12f, 0.15f, 1), 420, 300);
    auto text = [&](float y, const std::string& s) {
        auto* t = Place(canvas->transform(), "Text", 10, y, 400, 60)->AddComponent<Text>();
        t->set_text(s);
        t->set_fontSize(30);
        t->set_alignment(TextAnchor::MiddleCenter);
        t->set_color(Color::white());
        return t;
    };
    auto* spaced = text(230, "Spaced letters");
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
    tg->gradientColor.set_colorKeys(
        {{Color(1, 0.9f, 0.2f, 1), 0}, {Color(1, 0.3f, 0.1f, 1), 0.5f}, {Color(0.6f, 0.1f, 0.6f, 1), 1}});
    auto* whole = text(20, "Whole-text Gradient");
    auto* g = whole->gameObject()->AddComponent<hall::Gradient>();
    g->topColor = Color32(120, 220, 255, 255);
    g->bottomColor = Color(0.1f, 0.3f, 0.9f, 1);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "text_mesh_effects"));
}

TEST_F(RichTextGoldenTest, InputFieldMidEditWithASelection) {
    golden::HeadlessRenderer r(360, 140);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.85f, 0.87f, 0.9f, 1), 360, 140);
    auto es = GameObject::Create("EventSystem");
    keep.push_back(es);
    auto* system = es->AddComponent<EventSystem>();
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
    single->set_selectionAnchorPosition(6);
    single->set_selectionFocusPosition(10);
    auto* multi = field(10, true);
    multi->set_text("First line\nsecond 行");
    multi->ActivateInputField();
    multi->set_caretPosition(17);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "input_field_editing"));
}

}  // namespace
