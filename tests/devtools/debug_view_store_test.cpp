// The console's store: cutting, kinds and counts, the bound, selection, filters, detail and clearing.
#include <gtest/gtest.h>

#include "debug_view_fixture.h"
#include "engine/core/debug.h"
#include "engine/device/clipboard.h"

using namespace devtoolstest;
using engine::Debug;
using engine::LogType;

namespace {
// Appended after the kept text and not counted in the limit, so a cut entry is longer than its
// maximum: 4097 letters with a limit of 4096 become 4096 letters plus this marker.
const std::string kMarker = "\n... [DebugView truncated]";
const engine::Color kWhite = engine::Color::white();
const engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

// The limit counts UTF-16 units although the strings hold UTF-8 bytes. A "中" is three bytes but
// one unit, and the emoji is four bytes and two units, so a cut by byte count would fail the CJK
// and emoji rows.
TEST(DebugViewTrim, CutsAtTheLimitInUtf16Units) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    std::string emojis;
    for (int i = 0; i < 2049; ++i) emojis += emoji;  // 4098 units
    std::string cjk;
    for (int i = 0; i < 4097; ++i) cjk += "中";
    std::string cjkCut;
    for (int i = 0; i < 4096; ++i) cjkCut += "中";
    struct Case {
        std::string text;
        int max;
        std::string expected;
    };
    // In the plain emoji row 4096 units hold 2048 emojis, which is 8192 bytes. With a leading "a",
    // 2047 emojis reach unit 4095 and the next pair would be split at 4096, so the cut falls one
    // unit short of the limit.
    const Case cases[] = {
        {"", 4096, ""},
        {std::string(4096, 'a'), 4096, std::string(4096, 'a')},
        {std::string(4097, 'a'), 4096, std::string(4096, 'a') + kMarker},
        {std::string(9000, 's'), 8192, std::string(8192, 's') + kMarker},
        {cjk, 4096, cjkCut + kMarker},
        {emojis, 4096, emojis.substr(0, 2048 * 4) + kMarker},
        {"a" + emojis, 4096, "a" + emojis.substr(0, 2047 * 4) + kMarker},  // no half pair
    };
    for (const Case& c : cases) EXPECT_EQ(DebugView::TrimLogText(c.text, c.max), c.expected) << c.text.size();
}

TEST_F(ConsoleTest, CreationShowsTheConsoleAndSurvivesSceneChanges) {
    EXPECT_TRUE(view->IsDebug);
    EXPECT_TRUE(go->isDontDestroyOnLoad());
}

TEST_F(ConsoleTest, KindsMapCountAndColourTheAlert) {
    struct Step {
        LogType type;
        const char* kind;
        engine::Color colourAfter;
    };
    // The order matters: the colour only climbs. Yellow replaces white, red replaces yellow, and
    // the second Warning must not bring red back to yellow. Assert counts as Fatal yet leaves the
    // colour white.
    const Step steps[] = {
        {LogType::Log, "Info", kWhite},         {LogType::Assert, "Fatal", kWhite},
        {LogType::Warning, "Warning", kYellow}, {LogType::Exception, "Error", kRed},
        {LogType::Warning, "Warning", kRed},    {LogType::Error, "Error", kRed},
    };
    for (const Step& s : steps) {
        Debug::Write(s.type, "m", "trace");
        // Taken after the write and released at the end of the pass, so no log call is made while
        // the test holds the lock.
        std::lock_guard lock(view->_logLock);
        EXPECT_EQ(view->_logInformations.back().type, s.kind);
        EXPECT_EQ(view->_fpsColor, s.colourAfter) << s.kind;
    }
    // Such an entry is stored with an empty kind name but still counted as info, hence an info
    // count of 2 from a single LogType::Log.
    view->LogHandler("odd", "", static_cast<LogType>(42));  // a kind outside the five
    std::lock_guard lock(view->_logLock);
    EXPECT_EQ(view->_logInformations.back().type, "");
    EXPECT_EQ(view->_infoLogCount, 2);
    EXPECT_EQ(view->_fatalLogCount, 1);
    EXPECT_EQ(view->_warningLogCount, 2);
    EXPECT_EQ(view->_errorLogCount, 2);
    EXPECT_TRUE(view->_needScrollToBottom);
}

// The stack trace is kept apart from the message, and the display line is built from the message
// after its cut, so it carries the marker too.
TEST_F(ConsoleTest, EntriesCarryTimeKindCutTextAndADisplayLine) {
    Debug::Write(LogType::Error, std::string(5000, 'x'), "at Foo()\nat Bar()\n");
    std::lock_guard lock(view->_logLock);
    ASSERT_EQ(view->_logInformations.size(), 1u);
    const auto& e = view->_logInformations[0];
    EXPECT_EQ(e.time, "14:03:07");
    EXPECT_EQ(e.type, "Error");
    EXPECT_EQ(e.message, std::string(4096, 'x') + kMarker);
    EXPECT_EQ(e.stackTrace, "at Foo()\nat Bar()\n");
    EXPECT_EQ(view->_cachedLogStrings[0], "[Error] [14:03:07] " + e.message);
}

TEST_F(ConsoleTest, TheEntryPastTheBoundDropsTheOldestAndMovesTheSelection) {
    // Fills the store exactly to its bound of 1200 without dropping anything. The first refresh
    // then has work to do and the second finds nothing new.
    for (int i = 0; i < DebugView::MAX_CACHED_LOGS; ++i) Debug::Log("m" + std::to_string(i));
    EXPECT_TRUE(view->RefreshFilteredLogsIfNeeded());
    EXPECT_FALSE(view->RefreshFilteredLogsIfNeeded());
    view->SelectLog(10);

    // Entry 1201 pushes out m0, so the remaining entries move down by one index. The selection has
    // to go from 10 to 9 to stay on m10.
    Debug::Log("m1200");
    {
        std::lock_guard lock(view->_logLock);
        EXPECT_EQ(view->_logInformations.size(), 1200u);
        EXPECT_EQ(view->_cachedLogStrings.size(), 1200u);
        EXPECT_EQ(view->_droppedLogCount, 1);
        EXPECT_EQ(view->_logInformations.front().message, "m1");
        EXPECT_EQ(view->_logInformations.back().message, "m1200");
        EXPECT_EQ(view->_currentLogIndex, 9);  // still m10
        EXPECT_EQ(view->_logInformations[9].message, "m10");
        // The old filter result holds indices from before the shift, so it is emptied. The size is
        // 1200 before and after the drop, so a comparison of sizes would see no change; -1 matches
        // no real size and forces the next refresh.
        EXPECT_TRUE(view->_filteredLogIndices.empty());
        EXPECT_EQ(view->_lastLogCount, -1);
        EXPECT_EQ(view->_infoLogCount, 1201);  // dropping does not lower the counts
    }
    EXPECT_TRUE(view->RefreshFilteredLogsIfNeeded());  // the count is 1200 again, yet it refreshes
    EXPECT_EQ(view->_filteredLogIndices.size(), 1200u);

    // Index 0 is m1 by now, the next entry to go. Its selection ends at -1, the value for nothing
    // selected, and does not slide to the entry that takes its place.
    view->SelectLog(0);
    Debug::Log("m1201");
    std::lock_guard lock(view->_logLock);
    EXPECT_EQ(view->_currentLogIndex, -1);  // the selected entry was dropped
    EXPECT_EQ(view->_droppedLogCount, 2);
}

TEST_F(ConsoleTest, FilterByKindToggleAndSearchInLineOrStackTrace) {
    Debug::Write(LogType::Log, "hello world", "");
    Debug::Write(LogType::Error, "disk full", "at Save()\n");
    Debug::Write(LogType::Warning, "slow frame", "at Render()\n");
    Debug::Write(LogType::Assert, "broken invariant", "");
    Debug::Write(LogType::Exception, "null ref", "at Update()\n");
    view->LogHandler("unknown kind", "", static_cast<LogType>(42));

    struct Case {
        const char* search;
        bool info, warning, error, fatal;
        std::vector<int> expected;
    };
    // The expected numbers are positions in arrival order. "eRRor" also finds entry 4, since an
    // Exception is listed as "[Error]", and the match ignores case. "render" is found in the stack
    // trace of entry 2 alone.
    const Case cases[] = {
        {"", true, true, true, true, {0, 1, 2, 3, 4}},  // the unknown kind is never listed
        {"eRRor", true, true, true, true, {1, 4}},      // through the kind name in the line
        {"render", true, true, true, true, {2}},        // only in the stack trace
        {"14:03", true, true, true, true, {0, 1, 2, 3, 4}},
        {"", true, false, false, true, {0, 3}},
        {"error", true, true, false, true, {}},  // a toggle off wins over the search
        {"unknown", true, true, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // The fields are set directly, with no call that marks the list as stale, so the refresh
        // itself must notice a changed search text or toggle.
        view->_activeLogSearchText = c.search;
        view->_showInfoLog = c.info;
        view->_showWarningLog = c.warning;
        view->_showErrorLog = c.error;
        view->_showFatalLog = c.fatal;
        view->RefreshFilteredLogsIfNeeded();
        EXPECT_EQ(view->_filteredLogIndices, c.expected);
    }
    EXPECT_FALSE(view->RefreshFilteredLogsIfNeeded());  // nothing changed since
}

TEST_F(ConsoleTest, DetailAndCopyOfTheSelectedEntry) {
    engine::Clipboard::SetText("before");
    Debug::Write(LogType::Error, "boom", "at Foo()");
    view->CopyCurrentLogToClipboard();  // nothing selected: nothing happens, nothing is logged
    EXPECT_EQ(engine::Clipboard::GetText(), "before");
    EXPECT_EQ(EntryCount(), 1u);
    EXPECT_EQ(view->GetCurrentLogDetailSnapshot(), "");

    // The detail text is the message, an empty line made of two CR LF pairs, then the stack trace.
    // The clipboard receives the same text.
    view->SelectLog(0);
    EXPECT_EQ(view->GetCurrentLogDetailSnapshot(), "boom\r\n\r\nat Foo()");
    // Copying writes a log line of its own, which the console captures as a second entry. The
    // selected entry keeps index 0.
    view->CopyCurrentLogToClipboard();
    EXPECT_EQ(engine::Clipboard::GetText(), "boom\r\n\r\nat Foo()");
    std::lock_guard lock(view->_logLock);
    ASSERT_EQ(view->_logInformations.size(), 2u);
    EXPECT_EQ(view->_logInformations[1].message, "DebugView 已复制选中日志");
    EXPECT_EQ(view->_logInformations[1].type, "Info");
}

TEST_F(ConsoleTest, ClearingResetsCountsSelectionColourAndDrops) {
    // 1300 entries exceed the bound by 100, so the drop count is above zero before the clear and
    // its reset is really tested.
    for (int i = 0; i < 1300; ++i) Debug::LogError("e");
    view->SelectLog(5);
    view->ClearLogs();
    std::lock_guard lock(view->_logLock);
    EXPECT_TRUE(view->_logInformations.empty());
    EXPECT_TRUE(view->_cachedLogStrings.empty());
    EXPECT_EQ(view->_errorLogCount + view->_infoLogCount + view->_warningLogCount + view->_fatalLogCount, 0);
    EXPECT_EQ(view->_droppedLogCount, 0);
    EXPECT_EQ(view->_currentLogIndex, -1);
    // An empty store has size 0, equal to this value, so the refresh flag checked below is what
    // makes the next refresh run.
    EXPECT_EQ(view->_lastLogCount, 0);
    EXPECT_EQ(view->_fpsColor, kWhite);
    EXPECT_TRUE(view->_needRefreshFilter);
}

TEST_F(ConsoleTest, DestructionStopsCaptureAndEmptiesTheStore) {
    Debug::Log("kept until destruction");
    engine::Ref<DebugView> ref(view);
    // Keeps the component's memory alive until the end of the test, because the raw view pointer
    // is still read after the destruction. The Ref turns false all the same: it follows the
    // engine's destruction, not the memory.
    const auto keep = view->shared_from_this();  // to look inside after destruction
    engine::Object::DestroyImmediate(go.get());
    EXPECT_FALSE(ref);
    {
        std::lock_guard lock(view->_logLock);
        EXPECT_TRUE(view->_logInformations.empty());
    }
    Debug::Log("after destruction");
    EXPECT_EQ(EntryCount(), 0u);
}
