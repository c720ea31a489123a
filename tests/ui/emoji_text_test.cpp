// EmojiText's link rewriting, emoji quads and link boxes on the real text generator, and the
// input filters on every row of their tables, typed into a real input field.
#include "ui/emoji_text.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/render/texture2d.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/input_module.h"
#include "tests/engine/ui/ui_core_support.h"
#include "ui/emoji_material.h"
#include "ui/input_emoji_filter.h"
#include "ui/ui_registration.h"

namespace ui_test {
namespace {

using hall::EmojiText;

// Drives two kinds of UI text code through real engine frames and checks what comes out. The link
// and emoji tests give the text component a string and read back its mesh and link records, whose
// ranges are vertex indexes at four per visible character. The filter tests select an input field
// with a hall filter attached, inject UTF-8 text and compare what the field kept. Both fixtures
// build on UiCoreTest, whose SetUp has to run before they add objects, and anything that depends
// on layout or typed input is read only after a frame.
class EmojiTextTest : public UiCoreTest {
protected:
    void SetUp() override {
        UiCoreTest::SetUp();
        canvas = MakeCanvas();
        GameObject* go = Child(canvas->transform(), "Emoji");
        Rt(go)->set_sizeDelta({400, 200});
        text = go->AddComponent<EmojiText>();
        text->set_fontSize(20);
        // Of these entries only the first [sm] and [ok] count: [no] has too few columns, [bad] has
        // a letter where a number belongs, and the second [sm] repeats a code. The blank line and
        // the closing carriage return are there on purpose.
        text->set_Emoji(std::make_shared<engine::TextAsset>(
            "emoji", Bytes("a\t[sm]\tx\t0.5\t0.25\t0.125\n\nbad\t[no]\tx\t1\n"
                           "b\t[bad]\tx\tq\t0\t0\nc\t[sm]\tx\t0\t0\t1\nd\t[ok]\tx\t0.25\t0\t0.25\r\n")));
    }
    static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
    // Runs a frame before handing out the mesh, so that it reflects the text and settings changed
    // since the last one. Call it again after each change.
    const engine::ui::VertexHelper& Mesh() {
        Frame();
        return text->mesh();
    }
    ui::Canvas* canvas = nullptr;
    EmojiText* text = nullptr;
};

TEST_F(EmojiTextTest, LinksBecomeBlueTextWithTheirQuadRanges) {
    EXPECT_EQ(text->GetOutputText("go <a href=shop>Shop</a>"), "go <color=blue>Shop</color>");
    ASSERT_EQ(text->hrefInfos().size(), 1u);
    // Two visible characters, g and o, come before the link and the blank takes no quad, so it
    // starts at 2 * 4 = 8. Four more for Shop end it at 6 * 4 = 24.
    EXPECT_EQ(text->hrefInfos()[0].newStartIndex, 8);
    EXPECT_EQ(text->hrefInfos()[0].newEndIndex, 24);
    EXPECT_EQ(text->hrefInfos()[0].name, "shop");
    // Each call rebuilds the link list, so the shop link from the call above must be gone after an
    // empty string.
    EXPECT_EQ(text->GetOutputText(""), "");
    EXPECT_TRUE(text->hrefInfos().empty());
    // A blank inside the name, a missing closing tag and an empty name each stop the pattern from
    // matching; the string then comes back as typed and records no link.
    for (std::string typed : {"<a href=a b>x</a>", "<a href=x>no end", "<a href=>x</a>"}) {
        EXPECT_EQ(text->GetOutputText(typed), typed);
        EXPECT_TRUE(text->hrefInfos().empty());
    }
    // Strips color, size, link, bold and italic tags along with the space, tab and newline, which
    // leaves just the characters that get quads.
    EXPECT_EQ(EmojiText::ReplaceRichText(u"<color=red>a b</color>\t<size=3>c</size>\n<a href=x>d</a><b>e</b><i>f</i>"),
              u"abcdef");
}

TEST_F(EmojiTextTest, TableLinesThatDoNotFitAreSkipped) {
    auto t = EmojiText::ReadEmojiTable(
        "a\t[sm]\tx\t0.5\t0.25\t0.125\n\nbad\t[no]\tx\t1\nb\t[bad]\tx\tq\t0\t0\n"
        "c\t[sm]\tx\t0\t0\t1\nd\t[ok]\tx\t0.25\t0\t0.25\r\n");
    // The closing \r\n must not spoil the last number on its line, or [ok] would be dropped and
    // the size would be 1.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at(u"[sm]").x, 0.5f);
    EXPECT_EQ(t.at(u"[sm]").size, 0.125f);  // the first line of a code wins
    EXPECT_EQ(t.at(u"[ok]").x, 0.25f);
}

TEST_F(EmojiTextTest, EmojiCodesBecomeOneSquareQuadWithTheirCell) {
    text->set_text("a[sm]b[zz]");
    const auto& mesh = Mesh();
    // a, the emoji, b, and "[zz]" (not in the table) as four characters.
    ASSERT_EQ(mesh.currentVertCount(), 4 * 7);
    const auto& v = mesh.vertices();
    // The first quad belongs to the letter a, so the emoji's four vertices start at index 4.
    // Corners 0 to 1 run along x and 1 to 2 along y.
    const engine::ui::UIVertex* e = &v[4];
    const float w = e[1].position.x - e[0].position.x, h = e[2].position.y - e[1].position.y;
    EXPECT_FLOAT_EQ(w, h);
    // The cell spans 0.5 to 0.625 in u and 0.25 to 0.375 in v. Each side is pulled in by 1/64 of
    // the cell size, here 0.125 / 64.
    EXPECT_FLOAT_EQ(e[0].uv1.x, 0.5f + 0.125f / 64);
    EXPECT_FLOAT_EQ(e[1].uv1.x, 0.625f - 0.125f / 64);
    EXPECT_FLOAT_EQ(e[0].uv1.y, 0.25f + 0.125f / 64);
    EXPECT_FLOAT_EQ(e[2].uv1.y, 0.375f - 0.125f / 64);
    // An ordinary letter keeps a zero second UV set.
    EXPECT_EQ(v[0].uv1, engine::Vector4());
    // With rich text off no code is an emoji.
    text->set_supportRichText(false);
    // Now [sm] counts as four plain characters as well: 1 + 4 + 1 + 4 = 10 quads.
    EXPECT_EQ(Mesh().currentVertCount(), 4 * 10);
}

// Registering the hall's UI types makes the emoji shader known by name; its material holds the
// atlas the second UV set points into.
TEST_F(EmojiTextTest, TheEmojiMaterialIsFoundByNameAndHoldsTheAtlas) {
    hall::RegisterHallUiTypes();
    EXPECT_EQ(engine::Shader::Find(hall::kEmojiShaderName), hall::EmojiShader());
    auto atlas = std::make_shared<engine::Texture2D>(8, 8);
    auto material = hall::CreateEmojiMaterial(atlas);
    EXPECT_EQ(material->shader(), hall::EmojiShader());
    EXPECT_EQ(material->GetTexture(hall::kEmojiAtlasProperty), atlas);
}

// The link's quads follow the finished mesh: an emoji before it takes one quad for its four
// characters, an unknown code four, and blanks and tags inside the link none.
TEST_F(EmojiTextTest, LinkRangesFollowTheFinishedMesh) {
    text->set_text("[sm][zz] <a href=go>a <b>b</b></a>");
    Mesh();
    ASSERT_EQ(text->hrefInfos().size(), 1u);
    // One quad for [sm] and four for [zz] put the link's start at quad 5; its two letters, a and
    // b, end it at quad 7.
    EXPECT_EQ(text->hrefInfos()[0].newStartIndex, 4 * 5);
    EXPECT_EQ(text->hrefInfos()[0].newEndIndex, 4 * 7);
    ASSERT_EQ(text->hrefInfos()[0].boxes.size(), 1u);
}

TEST_F(EmojiTextTest, AWrappedLinkHasABoxPerLineAndClicksCallBack) {
    // 80 units are too narrow for the four words at font size 20, which forces the link onto
    // several lines.
    Rt(text)->set_sizeDelta({80, 200});
    text->set_text("<a href=far>one two three four</a>");
    Mesh();
    ASSERT_EQ(text->hrefInfos().size(), 1u);
    const auto& boxes = text->hrefInfos()[0].boxes;
    ASSERT_GE(boxes.size(), 2u);
    // Boxes run from the top line down, with y growing upwards; the 1 allows neighbouring lines to
    // overlap slightly.
    EXPECT_GT(boxes[0].yMin(), boxes[1].yMax() - 1);
    std::string clicked;
    text->onHrefClick = EmojiText::VoidOnHrefClick([&](const std::string& n) { clicked = n; });
    ui::PointerEventData data(nullptr);
    // An overlay canvas: screen points are canvas points.
    const engine::Vector3 world = Rt(text)->TransformPoint({boxes[1].center().x, boxes[1].center().y, 0});
    data.position = {world.x, world.y};
    text->OnPointerClick(data);
    EXPECT_EQ(clicked, "far");
    EXPECT_TRUE(Logged("点击了:far"));
    // Emptied first, so that the miss below can't pass on the name left by the hit.
    clicked.clear();
    data.position = {-500, -500};
    text->OnPointerClick(data);
    EXPECT_EQ(clicked, "");
}

class InputFilterTest : public UiCoreTest {
protected:
    void SetUp() override {
        UiCoreTest::SetUp();
        // Input state is static, so text injected by an earlier test has to be cleared before this
        // field reads any.
        engine::Input::ResetForTests();
        auto es = GameObject::Create("EventSystem");
        roots.push_back(es);
        system = es->AddComponent<ui::EventSystem>();
        es->AddComponent<ui::StandaloneInputModule>();
        ui::Canvas* canvas = MakeCanvas();
        fieldObject = Child(canvas->transform(), "Field");
        field = fieldObject->AddComponent<ui::InputField>();
        GameObject* label = Child(fieldObject->transform(), "Text");
        field->set_textComponent(label->AddComponent<ui::Text>());
        mirrorEnd = Child(canvas->transform(), "End")->AddComponent<ui::Text>();
        mirrorChange = Child(canvas->transform(), "Change")->AddComponent<ui::Text>();
        // Fields are set before the filter wakes, as scene data sets them.
        filterObject = GameObject::Create("Filter");
        roots.push_back(filterObject);
        // Adding the component to an inactive object delays its waking until SetActive(true), by
        // which time input, tex and tex1 are assigned.
        filterObject->SetActive(false);
        filter = filterObject->AddComponent<hall::InputEmojiFilter>();
        filter->input = engine::Ref<ui::InputField>(field);
        filter->tex = engine::Ref<ui::Text>(mirrorEnd);
        filter->tex1 = engine::Ref<ui::Text>(mirrorChange);
        filterObject->SetActive(true);
        Frame();
        // Injected text goes to the selected field, so without this step Type would change
        // nothing.
        system->SetSelectedGameObject(fieldObject);
    }
    void TearDown() override {
        engine::Input::ResetForTests();
        UiCoreTest::TearDown();
    }
    // Queues the text, then runs the one frame in which the field takes it in. Assertions can
    // follow directly.
    void Type(const std::string& s) {
        engine::Input::InjectText(s);
        Frame();
    }
    ui::EventSystem* system = nullptr;
    GameObject* fieldObject = nullptr;
    std::shared_ptr<GameObject> filterObject;
    ui::InputField* field = nullptr;
    ui::Text *mirrorEnd = nullptr, *mirrorChange = nullptr;
    hall::InputEmojiFilter* filter = nullptr;
};

TEST_F(InputFilterTest, EveryRowOfTheDefaultPatterns) {
    struct Row {
        std::string typed;
        bool refused;
    };
    // The dingbat rows test both ends of the refused range: U+2702 and U+27B0 are refused, while
    // their outer neighbours U+2701 and U+27B1 pass.
    const Row rows[] = {
        {"a", false},
        {"\xF0\x9F\x98\x80", true},  // U+1F600, a surrogate pair
        {"\xF0\x9F\x8E\xB2", true},  // U+1F3B2
        {"\xE2\x9C\x82", true},      // U+2702, first dingbat
        {"\xE2\x9C\x94", true},      // U+2714
        {"\xE2\x9E\xB0", true},      // U+27B0, last dingbat
        {"\xE2\x9C\x81", false},     // U+2701
        {"\xE2\x9E\xB1", false},     // U+27B1
        {"\xE4\xB8\xAD", false},     // U+4E2D
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        field->set_text("");
        Type(r.typed);
        EXPECT_EQ(field->text(), r.refused ? "" : r.typed);
        // BEmoji has to find a match anywhere in the string, hence the plain letters on both
        // sides.
        EXPECT_EQ(filter->BEmoji("x" + r.typed + "y"), r.refused);
    }
    // By default a refused character is dropped, as the rows above show; with replaceChar set it
    // is swapped instead. Filtering goes by UTF-16 unit, so U+1F600 yields two marks and U+2714
    // one.
    filter->replaceChar = u'#';
    field->set_text("");
    Type(
        "a\xF0\x9F\x98\x80"
        "b\xE2\x9C\x94");
    EXPECT_EQ(field->text(), "a##b#") << "each half of a pair is refused";
}

TEST_F(InputFilterTest, ClearingLetsEverythingThroughAndAddedPatternsFilter) {
    // Every pattern goes, whatever the argument says, and with none left nothing is refused.
    filter->ClearPatterns("ignored");
    EXPECT_EQ(filter->patternCount(), 0u);
    Type("\xF0\x9F\x98\x80\xE2\x9C\x94");
    EXPECT_EQ(field->text(), "\xF0\x9F\x98\x80\xE2\x9C\x94");
    EXPECT_FALSE(filter->BEmoji("\xF0\x9F\x98\x80"));
    // Patterns are regular expressions. This one is now alone in the list, so a1b2 loses its
    // digits and keeps ab.
    filter->AddPatterns("[0-9]");
    field->set_text("");
    Type("a1b2");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_TRUE(filter->BEmoji("x9"));
}

TEST_F(InputFilterTest, MirrorsTheTextOnChangeAndOnEnd) {
    Type("hi");
    EXPECT_EQ(mirrorChange->text(), "hi");
    EXPECT_EQ(mirrorEnd->text(), "");
    // Deselecting the field ends the edit, and only then does the end mirror receive the text.
    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(mirrorEnd->text(), "hi");

    auto* copier = fieldObject->AddComponent<hall::EmojiFilter>();
    copier->input = engine::Ref<ui::InputField>(field);
    field->set_text("copied");
    // Called directly, so this checks the copy into the label itself and not which event triggers
    // it.
    copier->OnInputChange();
    EXPECT_EQ(field->textComponent()->text(), "copied");
}

}  // namespace
}  // namespace ui_test
