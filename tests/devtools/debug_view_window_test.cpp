// The console's window through the GUI's recording back-end: the visible rows, the font steps and
// their persistence, the size states, the jump to the end, row selection, the gate, bad input.
#include <gtest/gtest.h>

#include <cfloat>

#include "debug_view_fixture.h"
#include "engine/core/debug.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

using namespace devtoolstest;
using engine::GuiHost;
using engine::RecordedControl;

namespace {

// Drives the console one GUI frame at a time and looks for its controls among those the frame
// recorded. The screen size is fixed before the console exists, because the expected window sizes
// are derived from it.
class ConsoleWindow : public ConsoleTest {
protected:
    void BeforeConsole() override {
        engine::Screen::set_width(1280);
        engine::Screen::set_height(720);
    }
    void Frame() { GuiHost::RunFrame(); }
    // Clicks the control drawn by the last frame, in a frame of its own.
    bool Click(const char* kind, const std::string& text) {
        // Returns false when the last frame did not draw the control or the click could not be
        // queued, so callers need a Frame() that draws the control first.
        const RecordedControl* c = GuiHost::Find(kind, text);
        if (!c || !GuiHost::QueueClick(*c)) return false;
        Frame();
        return true;
    }
    bool ClickPrefix(const char* kind, const std::string& prefix) {
        const RecordedControl* c = GuiHost::FindPrefix(kind, prefix);
        if (!c || !GuiHost::QueueClick(*c)) return false;
        Frame();
        return true;
    }
    // Sets the state directly, without the frame-rate button and its effect on the alert colour.
    // The states run from 0, collapsed, to 3, full screen.
    void Expand(int state) {
        view->_expansion = state;
        Frame();
    }
};

TEST(DebugViewRows, VisibleRowWindowTable) {
    struct Case {
        int n;
        float scroll, row, height;
        int omitted, rows, first, last;
        bool notice;
        float usedScroll;
    };
    // At scroll 3000 with rows of 30, 100 rows lie above the view; four are kept as a margin, so
    // drawing starts at 96. It ends at 96 + 22 = 118, where 14 rows cover the height of 400 and 8
    // are spare. The scroll is clamped to the top of the last row: (300 - 1) * 30 = 8970, and 4 *
    // 46 = 184 for five rows.
    const Case cases[] = {
        {1000, 0, 30, 400, 700, 301, 0, 22, true, 0},         // the notice plus the newest 300
        {300, 0, 30, 400, 0, 300, 0, 22, false, 0},           // exactly 300: no notice
        {300, -500, 30, 400, 0, 300, 0, 22, false, 0},        // negative counts as 0
        {300, 1e9f, 30, 400, 0, 300, 295, 300, false, 8970},  // beyond the content: clamped
        {300, 3000, 30, 400, 0, 300, 96, 118, false, 3000},   // 4 rows above the view
        {0, 50, 30, 400, 0, 0, 0, 0, false, 0},
        {5, FLT_MAX, 46, 300, 0, 5, 0, 5, false, 184},
    };
    for (const Case& c : cases) {
        const auto w = DebugView::ComputeVisibleRows(c.n, c.scroll, c.row, c.height);
        EXPECT_EQ(w.omitted, c.omitted) << c.n << " " << c.scroll;
        EXPECT_EQ(w.rows, c.rows) << c.n << " " << c.scroll;
        EXPECT_EQ(w.notice, c.notice) << c.n;
        EXPECT_EQ(w.first, c.first) << c.n << " " << c.scroll;
        EXPECT_EQ(w.last, c.last) << c.n << " " << c.scroll;
        EXPECT_FLOAT_EQ(w.scrollY, c.usedScroll) << c.n << " " << c.scroll;
    }
}

TEST_F(ConsoleWindow, ListsTheNewest300BelowANoticeAndCopiesOnlyRowsInView) {
    // Stays below the store's bound of 1200, so the 700 missing entries are left out by the list
    // and not dropped from the store.
    for (int i = 0; i < 1000; ++i) engine::Debug::Log("entry " + std::to_string(i));
    Expand(3);
    EXPECT_NE(GuiHost::Find("Label", "... 已省略 700 条日志，仅显示最新 300 条 ..."), nullptr);
    // AutoBottom jumped to the end on the repaint: the newest entry is drawn, the oldest shown
    // one (entry 700) is not copied at all.
    Frame();
    EXPECT_NE(GuiHost::FindPrefix("Toggle", "[Info] [14:03:07] entry 999"), nullptr);
    EXPECT_EQ(GuiHost::FindPrefix("Toggle", "[Info] [14:03:07] entry 700"), nullptr);
    // The index list covers the rows near the view, not the 300 listed ones, so the drawing cost
    // does not grow with the log.
    EXPECT_LT(view->_visibleLogIndices.size(), 60u);
}

TEST_F(ConsoleWindow, NoNoticeFor300Entries) {
    for (int i = 0; i < 300; ++i) engine::Debug::Log("entry " + std::to_string(i));
    // A single frame: the list is still drawn from the top, since the jump made on its repaint
    // shows from the next frame on. That is why entry 0 can be found here.
    Expand(3);
    EXPECT_EQ(GuiHost::FindPrefix("Label", "... 已省略"), nullptr);
    EXPECT_NE(GuiHost::FindPrefix("Toggle", "[Info] [14:03:07] entry 0"), nullptr);
}

TEST_F(ConsoleWindow, SizeStatesCycleOnTheFrameRateButton) {
    struct State {
        float w, h;
        int log, detail;
    };
    // Indexed by state. The two heights add up to the window height less 75, split two to one: 360
    // - 75 = 285 gives 190 and 95, and 720 - 75 = 645 gives 430 and 215. The collapsed window
    // gives 60 - 75 = -15, hence -10 and -5.
    const State states[] = {{100, 60, -10, -5}, {640, 360, 190, 95}, {640, 720, 430, 215}, {1280, 720, 430, 215}};
    Frame();
    // Five steps for four states, so the last one proves that state 3 wraps round to 0.
    for (int step = 0; step < 5; ++step) {
        const State& s = states[step % 4];
        EXPECT_EQ(view->_expansion, step % 4);
        EXPECT_EQ(view->_windowRect.width, s.w) << step;
        EXPECT_EQ(view->_windowRect.height, s.h) << step;
        EXPECT_EQ(view->_logHeight, s.log) << step;
        EXPECT_EQ(view->_logDetailHeight, s.detail) << step;
        ASSERT_TRUE(ClickPrefix("Button", "FPS:")) << step;
        Frame();
    }
}

TEST_F(ConsoleWindow, OnlyTheExpandedFrameRateButtonResetsTheAlertColour) {
    engine::Debug::LogError("boom");
    Frame();
    ASSERT_TRUE(ClickPrefix("Button", "FPS:"));  // collapsed: the colour stays
    {
        // The block releases the lock before the next frame, in which the console draws from the
        // same store.
        std::lock_guard lock(view->_logLock);
        EXPECT_EQ(view->_fpsColor, (engine::Color{1, 0, 0, 1}));
    }
    Frame();
    // This click starts in state 1, so it both turns the colour white and moves on to state 2.
    ASSERT_TRUE(ClickPrefix("Button", "FPS:"));
    std::lock_guard lock(view->_logLock);
    EXPECT_EQ(view->_fpsColor, engine::Color::white());
    EXPECT_EQ(view->_expansion, 2);
}

TEST_F(ConsoleWindow, ClearingTheLogCollapsesTheWindow) {
    engine::Debug::Log("one");
    Expand(2);
    // The button does more than ClearLogs on the store: it also puts the window back to state 0.
    ASSERT_TRUE(Click("Button", "清除日志"));
    EXPECT_EQ(view->_expansion, 0);
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(ConsoleWindow, ClickingTheSelectedRowKeepsItSelected) {
    engine::Debug::Log("first");
    engine::Debug::Log("second");
    engine::Debug::Log("third");
    Expand(3);
    Frame();
    ASSERT_TRUE(Click("Toggle", "[Info] [14:03:07] second"));
    EXPECT_EQ(view->_currentLogIndex, 1);
    Frame();
    EXPECT_TRUE(GuiHost::Find("Toggle", "[Info] [14:03:07] second")->on);
    // A click on a toggle that is on would turn it off. The console must not read that as a
    // deselection, so the index stays at 1.
    ASSERT_TRUE(Click("Toggle", "[Info] [14:03:07] second"));
    EXPECT_EQ(view->_currentLogIndex, 1);
    // The detail pane shows the entry.
    Frame();
    // Debug::Log left no stack trace here, so the text ends with the separator.
    EXPECT_NE(GuiHost::Find("TextArea", "second\r\n\r\n"), nullptr);
}

TEST_F(ConsoleWindow, JumpsToTheEndOnlyOnARepaint) {
    Expand(3);
    // Logged after the expanding frame, so the request to scroll is still open when the observed
    // frame begins.
    for (int i = 0; i < 200; ++i) engine::Debug::Log("entry " + std::to_string(i));
    // A second client after the console sees each pass as the console left it.
    struct Seen {
        engine::EventType type;
        bool pending;
        float y;
    };
    std::vector<Seen> seen;
    // Captures the local vector by reference, so it has to be removed before the test returns.
    // Being added after the console, it runs behind it in the same pass.
    const auto spy = GuiHost::AddClient([&] {
        std::lock_guard lock(view->_logLock);
        seen.push_back({engine::Event::current().type, view->_needScrollToBottom, view->_scrollLogView.y});
    });
    engine::Event press;
    press.type = engine::EventType::MouseDown;
    // Far outside the 1280 by 720 screen: the press adds a pass that is not a repaint without
    // hitting a control.
    press.mousePosition = {5000, 5000};  // on nothing
    GuiHost::QueueEvent(press);
    Frame();
    GuiHost::RemoveClient(spy);
    // Both halves are needed. The request must outlive a pass that is not a repaint, and the
    // repaint must clear it and set the scroll to FLT_MAX, which ComputeVisibleRows later clamps
    // to the last row.
    bool sawPendingOutsideRepaint = false, jumpedOnRepaint = false;
    for (const Seen& s : seen) {
        if (s.type != engine::EventType::Repaint && s.pending) sawPendingOutsideRepaint = true;
        if (s.type == engine::EventType::Repaint && !s.pending && s.y == FLT_MAX) jumpedOnRepaint = true;
    }
    EXPECT_TRUE(sawPendingOutsideRepaint);
    EXPECT_TRUE(jumpedOnRepaint);
}

TEST_F(ConsoleWindow, SearchCommittedFromTheEditorFiltersTheList) {
    engine::Debug::Log("apple pie");
    engine::Debug::LogWarning("banana split");
    Expand(3);
    view->OpenInputEditor("ConsoleSearch", "ConsoleSearch", "", false);
    ASSERT_TRUE(view->_inputEditorField);
    view->_inputEditorField->set_text("  BANANA ");
    // True commits the text. The input keeps its spaces while the active search is trimmed, and
    // the next frame's list is filtered by the trimmed text without regard to case.
    view->CloseInputEditor(true);
    Frame();
    EXPECT_EQ(view->_activeLogSearchText, "BANANA");
    EXPECT_EQ(view->_logSearchInput, "  BANANA ");
    Frame();
    EXPECT_NE(GuiHost::FindPrefix("Toggle", "[Warning] [14:03:07] banana"), nullptr);
    EXPECT_EQ(GuiHost::FindPrefix("Toggle", "[Info] [14:03:07] apple"), nullptr);
    // This button empties the search and leaves the entries alone; the one labelled "清除日志" clears
    // the log.
    ASSERT_TRUE(Click("Button", "清除"));
    Frame();
    EXPECT_NE(GuiHost::FindPrefix("Toggle", "[Info] [14:03:07] apple"), nullptr);
}

class ConsoleFontStored : public ConsoleWindow {
protected:
    void BeforeConsole() override {
        // The base call comes first so that the wider screen set below replaces its 1280. The
        // stored size must be written here, before the console is created and reads it.
        ConsoleWindow::BeforeConsole();
        engine::Screen::set_width(2560);  // the tab bar at the largest size is wide
        engine::PlayerPrefs::SetInt(DebugView::kFontSizeKey, 99);
    }
};

TEST_F(ConsoleFontStored, FontIndexIsClampedStepsAndPersists) {
    // The stored 99 is brought down to 7, the largest index, which stands for size 32. Index 6
    // stands for 28, and negative values end at 0.
    EXPECT_EQ(view->_fontSizeIndex, 7);
    EXPECT_EQ(view->_fontSize, 32);
    Expand(3);
    ASSERT_TRUE(Click("Button", "A+"));  // at 7: nothing
    EXPECT_EQ(view->_fontSizeIndex, 7);
    Frame();
    ASSERT_TRUE(Click("Button", "A-"));
    EXPECT_EQ(view->_fontSizeIndex, 6);
    EXPECT_EQ(view->_fontSize, 28);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DebugView::kFontSizeKey, -1), 6);
    // The styles are rebuilt while a frame is drawn, so the label style shows the new size only
    // after this.
    Frame();
    EXPECT_EQ(view->_labelStyle.fontSize, 28);  // styles rebuilt for the new size
    // A console made later (a restart) starts at the stored size.
    auto other = engine::GameObject::Create("Other");
    auto* again = other->AddComponent<DebugView>();
    EXPECT_EQ(again->_fontSizeIndex, 6);
    engine::Object::DestroyImmediate(other.get());
    view->SetFontSizeIndex(-3);
    EXPECT_EQ(view->_fontSizeIndex, 0);
}

TEST_F(ConsoleWindow, AHugeLogLineIsCutAndDrawn) {
    const std::string huge(10 * 1024 * 1024, 'x');
    engine::Debug::Log(huge);
    // Selected so that the detail pane draws the text as well as the list. The text is plain
    // ASCII, so bytes and UTF-16 units agree in the size check below.
    view->SelectLog(0);
    Expand(3);
    Frame();
    {
        std::lock_guard lock(view->_logLock);
        ASSERT_EQ(view->_logInformations.size(), 1u);
        EXPECT_EQ(view->_logInformations[0].message.size(), 4096 + std::string("\n... [DebugView truncated]").size());
    }
    EXPECT_NE(GuiHost::FindPrefix("Toggle", "[Info] [14:03:07] xxxx"), nullptr);
    EXPECT_NE(GuiHost::FindPrefix("TextArea", "xxxx"), nullptr);
}

TEST(DebugViewGate, WithoutTheSettingTheConsoleDoesNothing) {
    // Removes GUI clients left by earlier tests; the count of 0 checked below would otherwise say
    // nothing about this console.
    engine::GuiHost::ResetForTests();
    DebugView::SetEnabledBySetting(false);
    // Turning the setting off does not close the gate in such a build, so there is nothing to
    // check there.
    if (DebugView::Allowed()) GTEST_SKIP() << "a developer build carries the console on";
    auto go = engine::GameObject::Create("DebugView");
    auto* view = go->AddComponent<DebugView>();
    engine::Debug::Log("not captured");
    EXPECT_FALSE(view->IsDebug);
    EXPECT_EQ(engine::GuiHost::clientCount(), 0u);
    {
        std::lock_guard lock(view->_logLock);
        EXPECT_TRUE(view->_logInformations.empty());
    }
    engine::Object::DestroyImmediate(go.get());
}

}  // namespace

namespace {

TEST_F(ConsoleWindow, CountsWholeFramesPerSecondOfRealTime) {
    double now = 0;
    // The clock reads a local variable by reference, so it is taken out again before the test
    // ends.
    engine::Time::SetRealtimeClock([&now] { return now; });
    auto& player = engine::Player::Current();
    for (int i = 0; i < 29; ++i) {
        now += 1.0 / 30;
        player.Step(1.0f / 30);
    }
    EXPECT_EQ(view->_fps, 0);  // the first reading comes after one second
    // The extra millisecond carries the sum past one second whatever the rounding of thirty
    // additions. 30 / 1.001 is about 29.97, which becomes 29.
    now += 1.0 / 30 + 0.001;
    player.Step(1.0f / 30);
    EXPECT_EQ(view->_fps, 29);  // 30 frames over 1.001 s, cut toward zero
    engine::Time::SetRealtimeClock(nullptr);
    engine::Object::DestroyImmediate(go.get());
    engine::Player::ResetForTests();
}

}  // namespace
