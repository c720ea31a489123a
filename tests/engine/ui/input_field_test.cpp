// InputField driven the way the window drives it: text, composition and keys injected into
// Input, one frame at a time, with the field selected in the event system.
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/device/clipboard.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_module.h"
#include "engine/ui/text.h"
#include "ui_core_support.h"

namespace ui_test {
namespace {

using engine::Input;
using engine::KeyCode;
using ui::InputField;

// Builds an event system with an input module and a 300 x 40 field with a text child, then selects
// the field. Tests therefore begin in the middle of an edit of empty text, with value changes and
// finished edits recorded in order.
class InputFieldTest : public UiCoreTest {
protected:
    void SetUp() override {
        UiCoreTest::SetUp();
        // Input and the clipboard are static, so whatever an earlier test left in them would
        // otherwise be seen here.
        engine::Input::ResetForTests();
        engine::Clipboard::SetText("");
        auto es = GameObject::Create("EventSystem");
        // The list keeps a reference to the event system's object after the local pointer goes out
        // of scope.
        roots.push_back(es);
        system = es->AddComponent<ui::EventSystem>();
        es->AddComponent<ui::StandaloneInputModule>();
        canvas = MakeCanvas();
        GameObject* go = Child(canvas->transform(), "Field");
        Rt(go)->set_sizeDelta({300, 40});
        field = go->AddComponent<InputField>();
        GameObject* label = Child(go->transform(), "Text");
        Rt(label)->set_sizeDelta({300, 40});
        text = label->AddComponent<ui::Text>();
        text->set_fontSize(20);
        field->set_textComponent(text);
        field->onValueChanged +=
            engine::Delegate<void(const std::string&)>([this](const std::string& v) { changes.push_back(v); });
        field->onEndEdit +=
            engine::Delegate<void(const std::string&)>([this](const std::string& v) { ends.push_back(v); });
        Frame();
        // Selecting the field starts the edit at once; the first test finds it focused without
        // another frame. This is also the moment that fixes the text Escape returns to.
        system->SetSelectedGameObject(go);
    }
    void TearDown() override {
        engine::Input::ResetForTests();
        UiCoreTest::TearDown();
    }
    // The whole string arrives in one frame, yet the field takes it character by character: typing
    // "helo" reports four changes.
    void Type(const std::string& s) {
        Input::InjectText(s);
        Frame();
    }
    // Modifiers go down before the key so that they are already held when it is handled. The press
    // and the release get a frame each, so a second call with the same key is a new press.
    void Key(KeyCode k, std::initializer_list<KeyCode> held = {}) {
        for (KeyCode h : held) Input::InjectKey(h, true);
        Input::InjectKey(k, true);
        Frame();
        Input::InjectKey(k, false);
        for (KeyCode h : held) Input::InjectKey(h, false);
        Frame();
    }

    ui::EventSystem* system = nullptr;
    ui::Canvas* canvas = nullptr;
    InputField* field = nullptr;
    ui::Text* text = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingEditingAndTheEvents) {
    ASSERT_TRUE(field->isFocused());
    Type("helo");
    // The caret moves from 4 to 3, so the next letter goes between "hel" and "o" and leaves the
    // caret at 4.
    Key(KeyCode::LeftArrow);
    Type("l");
    EXPECT_EQ(field->text(), "hello");
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(field->caretPosition(), 4);
    // End moves to 5 and Backspace takes the "o"; Home moves to 0 and Delete takes the "h". That
    // leaves "ell".
    Key(KeyCode::End);
    Key(KeyCode::Backspace);
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "ell");
    // One entry for each change of text, and none for the caret moves in between.
    EXPECT_EQ(changes, (std::vector<std::string>{"h", "he", "hel", "helo", "hello", "hell", "ell"}));
    EXPECT_TRUE(ends.empty());
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ell"}));
}

TEST_F(InputFieldTest, SelectionReplacesAndClipboardCopiesAndPastes) {
    Type("abcdef");
    Key(KeyCode::LeftArrow, {KeyCode::LeftShift});
    Key(KeyCode::LeftArrow, {KeyCode::LeftShift});
    // Shift with an arrow moves the focus and leaves the anchor where the selection began. The
    // focus may lie before the anchor; the copied text is still "ef" in reading order.
    EXPECT_EQ(field->selectionAnchorPosition(), 6);
    EXPECT_EQ(field->selectionFocusPosition(), 4);
    Key(KeyCode::C, {KeyCode::LeftControl});
    EXPECT_EQ(engine::Clipboard::GetText(), "ef");
    Type("X");
    EXPECT_EQ(field->text(), "abcdX");
    Key(KeyCode::A, {KeyCode::LeftControl});
    // Cutting empties the field and puts the text on the clipboard, so the two pastes below start
    // from nothing. The second lands after the first because the caret ends up behind pasted text.
    Key(KeyCode::X, {KeyCode::LeftControl});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(engine::Clipboard::GetText(), "abcdX");
    Key(KeyCode::V, {KeyCode::LeftControl});
    Key(KeyCode::V, {KeyCode::LeftControl});
    EXPECT_EQ(field->text(), "abcdXabcdX");
    // Escape puts back the text the edit started with.
    Key(KeyCode::Escape);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, CharacterLimitKeepsPairsWholeInUtf16Units) {
    // The limit counts UTF-16 units: "a", "b" and the emoji's two make 4, so "cd" no longer fits.
    // Caret positions use the same unit, which is why one step left goes from 4 to 2.
    field->set_characterLimit(4);
    Type(
        "ab\xF0\x9F\x98\x80"
        "cd");
    EXPECT_EQ(field->text(), "ab\xF0\x9F\x98\x80");
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(field->caretPosition(), 2) << "one step over the pair";
    // Delete removes both halves of the pair. Taking one unit would leave a lone surrogate, which
    // has no valid UTF-8 form.
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "ab");
    // "abc" uses three units and the pair needs two more. One unit is still free, but half a pair
    // may not be kept, so the text stays one short of the limit.
    field->set_text("abc\xF0\x9F\x98\x80");
    EXPECT_EQ(field->text(), "abc") << "cut before half a character";
}

TEST_F(InputFieldTest, ContentTypesValidateEachCharacter) {
    struct Case {
        InputField::ContentType type;
        std::string typed, result;
    };
    // A minus counts only at the start of an integer, and a decimal keeps its first point.
    // Alphanumeric takes ASCII only, so the accented letter goes too. Name capitalises the first
    // letter of a word but not the one after the apostrophe, and drops the second space. An email
    // address refuses a second "@", a doubled dot and spaces.
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a-3.4", "-1234"},
        {InputField::ContentType::DecimalNumber, "1.2.3x", "1.23"},
        {InputField::ContentType::Alphanumeric, "a b_9\xC3\xA9", "ab9"},
        {InputField::ContentType::Name, "jOHN  o'neil", "John O'neil"},
        {InputField::ContentType::EmailAddress, "a..b@c@d.e f", "a.b@cd.ef"},
        {InputField::ContentType::Pin, "12-34", "1234"},
        {InputField::ContentType::Standard, "any <b>thing</b>", "any <b>thing</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Which characters are accepted depends on the text already there and the caret's place in
        // it, so each case starts from empty text with the caret at 0.
        field->set_text("");
        field->set_contentType(c.type);
        field->set_caretPosition(0);
        Type(c.typed);
        EXPECT_EQ(field->text(), c.result);
    }
    field->set_contentType(InputField::ContentType::Password);
    field->set_text("pw");
    // The label shows one asterisk per character while the field itself keeps the real text.
    EXPECT_EQ(text->text(), "**");
    field->SelectAll();
    Key(KeyCode::C, {KeyCode::LeftControl});
    // The clipboard has been empty since SetUp and no case above copies, so the password would
    // show up here if it had been copied.
    EXPECT_EQ(engine::Clipboard::GetText(), "") << "a password is never copied";
}

TEST_F(InputFieldTest, ValidationHookDecidesEachUnit) {
    // The hook's result replaces the unit, and 0 drops it: "a" becomes "A", both "x" go and "b"
    // passes, giving "Ab".
    field->onValidateInput = InputField::OnValidateInput([](const std::string&, int, char16_t c) -> char16_t {
        return c == u'x' ? 0 : c == u'a' ? u'A' : c;
    });
    Type("axbx");
    EXPECT_EQ(field->text(), "Ab");
}

TEST_F(InputFieldTest, MultiLineNewlinesAndLineMoves) {
    field->set_lineType(InputField::LineType::MultiLineNewline);
    Type("abc");
    Key(KeyCode::Return);
    Type("de");
    // Return adds a line feed here and does not end the edit. The text has positions 0 to 2 for
    // "abc", 3 for the line feed, 4 and 5 for "de" and 6 for the end.
    EXPECT_EQ(field->text(), "abc\nde");
    EXPECT_TRUE(field->isFocused());
    // Line moves keep the column. The caret at 6 is in column 2 of the second line, so up gives 2
    // and down gives 4 + 2 = 6. Home goes to the start of its line, 4, not to the start of the
    // text.
    Key(KeyCode::UpArrow);
    EXPECT_EQ(field->caretPosition(), 2);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(field->caretPosition(), 6);
    Key(KeyCode::Home);
    EXPECT_EQ(field->caretPosition(), 4);
    // One line drops line feeds from set and pasted text.
    field->set_lineType(InputField::LineType::SingleLine);
    EXPECT_EQ(field->text(), "abcde");
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretUntilCommitted) {
    Type("ab");
    Key(KeyCode::LeftArrow);
    // The caret is at 1, so the label shows "a", "ni", "b". The field's text stays "ab" and no
    // third change is reported, because a composition is not yet an edit.
    Input::InjectComposition("ni");
    Frame();
    EXPECT_EQ(text->text(), "anib");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_TRUE(changes.size() == 2u);
    // The composition is cleared before the committed character is typed, so the label does not
    // show both.
    Input::InjectComposition("");
    Type("\xE4\xBD\xA0");  // committed: 你
    EXPECT_EQ(field->text(),
              "a\xE4\xBD\xA0"
              "b");
    EXPECT_EQ(text->text(),
              "a\xE4\xBD\xA0"
              "b");
}

// A press puts the caret at the nearest character boundary; dragging selects from there.
TEST_F(InputFieldTest, PressPlacesTheCaretAndDragSelects) {
    // A pointer reaches the field only through a raycaster on the canvas and a graphic it can hit,
    // which the fixture's bare field lacks.
    canvas->gameObject()->AddComponent<ui::GraphicRaycaster>();
    field->gameObject()->AddComponent<ui::Image>();
    field->set_text("abcdefgh");
    Frame();
    const auto& chars = text->cachedTextGenerator().characters();
    // Eight characters have nine boundaries, the last one behind the "h", so the list needs at
    // least nine entries.
    ASSERT_GE(chars.size(), 9u);
    // Screen point of the boundary before character k, half way up the field (overlay canvas:
    // the canvas's pixels are the screen's).
    auto at = [&](int k) {
        // The generator's positions are in its own pixels. Dividing by the pixels per unit gives
        // the label's local units, which TransformPoint takes to the screen. The extra 1 puts the
        // point just right of boundary k, still nearest to it.
        const float ppu = text->pixelsPerUnit();
        const engine::Vector3 w =
            Rt(text)->TransformPoint({chars[static_cast<std::size_t>(k)].cursorPos.x / ppu, 0, 0});
        return Vector2(w.x + 1, w.y);
    };
    auto press = [&](Vector2 p, bool down) {
        Input::InjectMousePosition(Vector3(p.x, p.y, 0));
        Input::InjectMouseButton(0, down);
        Frame();
    };
    press(at(3), true);
    press(at(3), false);
    EXPECT_EQ(field->caretPosition(), 3);
    // The second press fixes the anchor at 1. The moves carry the focus to 7 while the anchor
    // stays, and the release at the same point keeps the selection.
    press(at(1), true);
    Input::InjectMousePosition(Vector3(at(6).x, at(6).y, 0));
    Frame();
    Input::InjectMousePosition(Vector3(at(7).x, at(7).y, 0));
    Frame();
    press(at(7), false);
    EXPECT_EQ(field->selectionAnchorPosition(), 1);
    EXPECT_EQ(field->selectionFocusPosition(), 7);
}

TEST_F(InputFieldTest, DeselectingEndsTheEdit) {
    Type("x");
    system->SetSelectedGameObject(nullptr);
    // There is no frame in between: the edit ends, and its event fires, inside the deselecting
    // call.
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
    // Text typed with nothing selected must not reach the field that was last edited.
    Type("y");
    EXPECT_EQ(field->text(), "x");
}

}  // namespace
}  // namespace ui_test
