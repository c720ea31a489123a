// The text editor overlay: the preview, the commit handed over once, and its keys.
#include <gtest/gtest.h>

#include "debug_view_fixture.h"
#include "engine/core/input.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/device/clipboard.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

using namespace devtoolstest;
using engine::Input;
using engine::KeyCode;

namespace {

TEST(DebugViewEditorText, PreviewsOneLine) {
    std::string long200(200, 'a');
    std::string cjk;
    // This character takes three bytes in UTF-8, so 130 of them are 390 bytes. The expected 120
    // whole characters show that the limit counts characters; 120 bytes would hold just 40.
    for (int i = 0; i < 130; ++i) cjk += "中";
    std::string cjk120;
    for (int i = 0; i < 120; ++i) cjk120 += "中";
    // The limit is 120: a text of exactly that length comes back unchanged, and a longer one is
    // cut and gets three dots. A line break turns into a visible backslash and n, with "\r\n"
    // counted as one break.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"short", "short"},
        {long200, std::string(120, 'a') + "..."},
        {std::string(120, 'b'), std::string(120, 'b')},
        {"one\r\ntwo\nthree", "one\\ntwo\\nthree"},
        {cjk, cjk120 + "..."},
    };
    for (const auto& [value, preview] : cases) EXPECT_EQ(DebugView::GetInputPreview(value), preview) << value;
}

class ConsoleEditor : public ConsoleTest {
protected:
    void BeforeConsole() override {
        engine::Screen::set_width(1280);
        engine::Screen::set_height(720);
        // The input state is shared by the whole process, so it is cleared here and again in
        // TearDown to keep a held key from reaching another test.
        Input::ResetForTests();
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        Input::ResetForTests();
        engine::Player::ResetForTests();
    }
    // One frame with the key pressed.
    void Press(KeyCode key) {
        // The first step sees the key go down and the second sees it released, so the next Press
        // starts from a key that is up.
        Input::InjectKey(key, true);
        engine::Player::Current().Step(1.0f / 30);
        Input::InjectKey(key, false);
        engine::Player::Current().Step(1.0f / 30);
    }
};

// Escape cancels in both kinds of editor. Return and keypad Enter commit a single-line text, but
// in a multi-line one they leave the editor open.
TEST_F(ConsoleEditor, KeysCommitOrCancelByLineKind) {
    struct Case {
        bool multiline;
        KeyCode key;
        bool stillOpen;
        bool committed;
    };
    const Case cases[] = {
        {false, KeyCode::Escape, false, false}, {true, KeyCode::Escape, false, false},
        {false, KeyCode::Return, false, true},  {false, KeyCode::KeypadEnter, false, true},
        {true, KeyCode::Return, true, false},   {true, KeyCode::KeypadEnter, true, false},
    };
    for (const Case& c : cases) {
        view->_luaExecScript = "old";
        view->OpenInputEditor("LuaExecScript", "LuaExecScript", "old", c.multiline);
        ASSERT_TRUE(view->_inputEditorField);
        view->_inputEditorField->set_text("new");
        Press(c.key);
        EXPECT_EQ(view->_inputEditorActive, c.stillOpen) << static_cast<int>(c.key) << c.multiline;
        // The multi-line Return cases are still open here. Closing without a commit gives the
        // "old" expected below and lets the next case start from a closed editor.
        if (c.stillOpen) view->CloseInputEditor(false);
        // The second argument is the field's present value, which comes back when no commit is
        // waiting under that name.
        const std::string got = view->ConsumeInputEditorValue("LuaExecScript", view->_luaExecScript);
        EXPECT_EQ(got, c.committed ? "new" : "old") << static_cast<int>(c.key) << c.multiline;
        // Taking the value does not use up the committed mark. The first question that is answered
        // with true does, so the one after it gets false.
        EXPECT_EQ(view->WasInputEditorCommitted("LuaExecScript"), c.committed);
        EXPECT_FALSE(view->WasInputEditorCommitted("LuaExecScript"));  // once only
    }
}

TEST_F(ConsoleEditor, ACommitReachesItsFieldOnceOnTheNextPass) {
    // Opens the console far enough for its panes to be drawn, so the missing window below is due
    // to the editor and not to a collapsed console.
    view->_expansion = 3;
    view->OpenInputEditor("ConsoleSearch", "ConsoleSearch", "", false);
    engine::GuiHost::RunFrame();
    EXPECT_EQ(engine::GuiHost::FindPrefix("Window", "DebugView"), nullptr);  // hidden while editing
    view->_inputEditorField->set_text("needle");
    view->CloseInputEditor(true);
    // Another field's name takes nothing.
    EXPECT_EQ(view->ConsumeInputEditorValue("LuaHallIP", "ip"), "ip");
    // Drawing the search field is what collects the commit. The input text and the active filter
    // both change in this one frame.
    engine::GuiHost::RunFrame();
    EXPECT_EQ(view->_logSearchInput, "needle");
    EXPECT_EQ(view->_activeLogSearchText, "needle");
    EXPECT_NE(engine::GuiHost::Find("Button", "needle"), nullptr);  // the field shows its preview
    // The frame above has already asked and used up the mark.
    EXPECT_FALSE(view->WasInputEditorCommitted("ConsoleSearch"));
}

TEST_F(ConsoleEditor, BuildsTheModalAndItsButtonsWork) {
    engine::Clipboard::SetText("from clipboard");
    view->OpenInputEditor("LuaHallIP", "LuaHallIP", "1.2.3.4", false);
    ASSERT_TRUE(view->_inputEditorRoot);
    engine::GameObject* root = view->_inputEditorRoot.get();
    EXPECT_EQ(root->name(), "DebugViewInputEditor");
    auto* window = root->transform()->Find("Window");
    ASSERT_NE(window, nullptr);
    auto* bar = window->Find("ButtonBar");
    ASSERT_NE(bar, nullptr);
    // The buttons are reached by position below: 0 is OK, 2 is Paste and 3 is Clear. A new order
    // in the bar would make this test press the wrong one.
    ASSERT_EQ(bar->childCount(), 4);
    EXPECT_EQ(bar->GetChild(0)->gameObject()->name(), "OK");
    EXPECT_EQ(bar->GetChild(3)->gameObject()->name(), "Clear");
    EXPECT_EQ(view->_inputEditorField->text(), "1.2.3.4");
    // Invoke runs the click handlers directly, so no pointer input or frame is needed.
    bar->GetChild(2)->gameObject()->GetComponent<engine::ui::Button>()->onClick().Invoke();  // Paste
    EXPECT_EQ(view->_inputEditorField->text(), "from clipboard");
    bar->GetChild(3)->gameObject()->GetComponent<engine::ui::Button>()->onClick().Invoke();  // Clear
    EXPECT_EQ(view->_inputEditorField->text(), "");
    // Differs from the opening text and from the clipboard, so the value read at the end can only
    // be what OK committed.
    view->_inputEditorField->set_text("5.6.7.8");
    bar->GetChild(0)->gameObject()->GetComponent<engine::ui::Button>()->onClick().Invoke();  // OK
    EXPECT_FALSE(view->_inputEditorActive);
    EXPECT_EQ(view->ConsumeInputEditorValue("LuaHallIP", ""), "5.6.7.8");
}

TEST_F(ConsoleEditor, ADestroyedRootCancels) {
    view->OpenInputEditor("LuaHallIP", "LuaHallIP", "old", false);
    view->_inputEditorField->set_text("new");
    // Removes the modal without going through CloseInputEditor. The console finds out during the
    // next step and has to treat it as a cancel, which loses the typed "new".
    engine::Object::DestroyImmediate(view->_inputEditorRoot.get());
    engine::Player::Current().Step(1.0f / 30);
    EXPECT_FALSE(view->_inputEditorActive);
    EXPECT_EQ(view->ConsumeInputEditorValue("LuaHallIP", "old"), "old");
}

}  // namespace
