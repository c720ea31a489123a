// The information panes: the figures' texts, the once-a-second memory refresh, and the clearing
// of local files on a temporary folder.
#include <gtest/gtest.h>

#include <fstream>

#include "debug_view_fixture.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/device/profiler.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_manager.h"

using namespace devtoolstest;
namespace fs = std::filesystem;
using HallFramework::LuaManager;

namespace {

TEST(DebugViewInfoText, FormatsFigures) {
    // Script memory comes in kilobytes and is divided by 1024, so 2048 gives 2.00.
    EXPECT_EQ(DebugView::FormatLuaMemory(2048), "Lua VM 内存：2.00MB (2048KB)");
    // A rate of 0 gives the same text as 1 frame per second, which avoids a division by zero. At
    // 60 the result is 1000 / 60 = 16.67.
    EXPECT_EQ(DebugView::FormatFrameTime(0), "1000.00ms");
    EXPECT_EQ(DebugView::FormatFrameTime(60), "16.67ms");
    EXPECT_EQ(DebugView::FormatTargetFrameRate(-1), "不限制");
    EXPECT_EQ(DebugView::FormatTargetFrameRate(0), "不限制");
    EXPECT_EQ(DebugView::FormatTargetFrameRate(30), "30");
}

class ConsoleInfo : public ConsoleTest {
protected:
    void BeforeConsole() override {
        engine::Screen::set_width(1280);
        engine::Screen::set_height(720);
        // The clock reads the member, so a test moves time by assigning now. It captures this and
        // must therefore be taken out again before the fixture is gone.
        engine::Time::SetRealtimeClock([this] { return now; });
        // These figures are in bytes and are shown in decimal megabytes: 50'000'000 appears as
        // 50MB, where a division by 1024 twice would give about 47.7.
        engine::Profiler::SetFiguresForTests(
            engine::MemoryFigures{10'000'000, 4'000'000, 30'000'000, 50'000'000, 20'000'000, 30'000'000});
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    }
    void TearDown() override {
        // The handler writes to this fixture's logs, so it goes first. The fixed figures and the
        // clock stay until the console has been destroyed.
        engine::Debug::RemoveHandler(logId);
        ConsoleTest::TearDown();
        engine::Profiler::SetFiguresForTests(std::nullopt);
        engine::Time::SetRealtimeClock(nullptr);
    }
    double now = 5.0;
    std::vector<std::string> logs;
    std::uint64_t logId = 0;
};

TEST_F(ConsoleInfo, MemoryRefreshesAtOnceThenAtMostOnceASecond) {
    // The first call fills the texts at once, with no second of waiting.
    view->RefreshMemoryInfoIfNeeded();
    EXPECT_EQ(view->_memoryTotalReservedText, "总内存：50MB");
    EXPECT_EQ(view->_memoryTotalAllocatedText, "已占用内存：30MB");
    EXPECT_EQ(view->_memoryUnusedReservedText, "空闲中内存：20MB");
    EXPECT_EQ(view->_luaMemoryText, "Lua VM 内存：未初始化");
    // The new figure must stay unseen at 5.5, half a second after the refresh at 5.0. At 6.0
    // exactly one second has passed, which is enough.
    engine::Profiler::SetFiguresForTests(engine::MemoryFigures{0, 0, 0, 99'000'000, 0, 0});
    now = 5.5;
    view->RefreshMemoryInfoIfNeeded();
    EXPECT_EQ(view->_memoryTotalReservedText, "总内存：50MB");
    now = 6.0;
    view->RefreshMemoryInfoIfNeeded();
    EXPECT_EQ(view->_memoryTotalReservedText, "总内存：99MB");

    // With a script state the script memory is read through a global that is removed again.
    LuaManager::ResetForTests();
    hall::LuaBinder::ResetForTests();
    auto managerObject = engine::GameObject::Create("LuaManager");
    auto* manager = managerObject->AddComponent<LuaManager>();
    // One second after the last refresh at 6.0. With an earlier time the call would return without
    // reading the script memory.
    now = 7.0;
    view->RefreshMemoryInfoIfNeeded();
    // rfind with position 0 tests for a prefix. The number itself is left open because it depends
    // on the state's real memory use.
    EXPECT_EQ(view->_luaMemoryText.rfind("Lua VM 内存：", 0), 0u);
    EXPECT_NE(view->_luaMemoryText.find("KB)"), std::string::npos) << view->_luaMemoryText;
    // Pushes one value even when the global does not exist, so the pop below is needed in either
    // case.
    lua_getglobal(manager->lua->L(), "_DebugViewLuaMemory");
    EXPECT_TRUE(lua_isnil(manager->lua->L(), -1));
    lua_pop(manager->lua->L(), 1);
    engine::Object::DestroyImmediate(managerObject.get());
    LuaManager::ResetForTests();
}

TEST_F(ConsoleInfo, PanesDrawTheirFigures) {
    view->_expansion = 3;
    // Gives the frame time label a known text, the 1000.00ms case.
    view->_fps = 0;
    view->_debugType = DebugView::DebugType::Performance;
    engine::Application::set_targetFrameRate(-1);
    engine::GuiHost::RunFrame();
    EXPECT_NE(engine::GuiHost::Find("Label", "帧时间：1000.00ms"), nullptr);
    EXPECT_NE(engine::GuiHost::Find("Label", "目标帧率：不限制"), nullptr);
    ASSERT_NE(engine::GuiHost::Find("Button", "设置目标帧率: 30"), nullptr);
    // The click is merely queued here. The next frame delivers it to the button, so the effect can
    // be checked only after that frame.
    ASSERT_TRUE(engine::GuiHost::QueueClick(*engine::GuiHost::Find("Button", "设置目标帧率: 30")));
    engine::GuiHost::RunFrame();
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    // The target rate belongs to the whole process, so it is put back for the tests that follow.
    engine::Application::set_targetFrameRate(-1);
    view->_debugType = DebugView::DebugType::System;
    engine::GuiHost::RunFrame();
    EXPECT_NE(engine::GuiHost::FindPrefix("Label", "操作系统：Linux"), nullptr);
    EXPECT_NE(engine::GuiHost::FindPrefix("Label", "处理器数量："), nullptr);
    view->_debugType = DebugView::DebugType::Memory;
    engine::GuiHost::RunFrame();
    EXPECT_NE(engine::GuiHost::Find("Label", "总内存：50MB"), nullptr);
    EXPECT_EQ(engine::GuiHost::Find("Button", "Lua GC垃圾回收"), nullptr);  // no state
}

class ConsoleClearing : public ConsoleInfo {
protected:
    void BeforeConsole() override {
        ConsoleInfo::BeforeConsole();
        root = fs::temp_directory_path() / ("debugview_clear_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id and test name may have left.
        fs::remove_all(root);
        fs::create_directories(root / "data" / "sub" / "deeper");
        fs::create_directories(root / "data" / "empty");
        fs::create_directories(root / "cache");
        fs::create_directories(root / "outside");
        for (const fs::path& p : {root / "data" / "DebugLog_20261230_140307.txt", root / "data" / "notes.txt",
                                  root / "data" / "sub" / "DebugLog_old.txt", root / "data" / "sub" / "deeper" / "x",
                                  root / "cache" / "blob.bin", root / "outside" / "keep.txt"})
            std::ofstream(p) << "x";
        // A link inside the data folder that leads out of it. If the clearing followed it,
        // keep.txt would be lost.
        fs::create_directory_symlink(root / "outside", root / "data" / "link");
        oldData = engine::Application::persistentDataPath();
        oldCache = engine::Application::temporaryCachePath();
        // ClearLocalCache works on the folders these two paths name. Without the redirection the
        // test would delete the contents of the real ones.
        engine::Application::set_persistentDataPath((root / "data").string());
        engine::Application::set_temporaryCachePath((root / "cache").string());
    }
    void TearDown() override {
        engine::Application::set_persistentDataPath(oldData);
        engine::Application::set_temporaryCachePath(oldCache);
        ConsoleInfo::TearDown();
        fs::remove_all(root);
    }
    fs::path root;
    std::string oldData, oldCache;
};

TEST_F(ConsoleClearing, KeepsTopLevelLogDumpsAndDeletesTheRest) {
    view->ClearLocalCache();
    EXPECT_TRUE(fs::exists(root / "data" / "DebugLog_20261230_140307.txt"));
    EXPECT_FALSE(fs::exists(root / "data" / "notes.txt"));
    EXPECT_FALSE(fs::exists(root / "data" / "sub"));  // dumps inside sub-folders go too
    EXPECT_FALSE(fs::exists(root / "data" / "empty"));
    EXPECT_FALSE(fs::exists(root / "cache" / "blob.bin"));
    // A link is removed, never followed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "data" / "link")));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
    ASSERT_FALSE(logs.empty());
    // The five are notes.txt, sub, empty, link and blob.bin. A folder counts once, whatever it
    // contains, so the two files and the folder inside sub add nothing.
    EXPECT_EQ(logs.back(), "本地缓存已清除，共删除 5 个文件/文件夹");
}

}  // namespace
