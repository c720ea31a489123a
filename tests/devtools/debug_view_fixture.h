#pragma once
// A console placed on a scene object, with a pinned clock (UTC) so times and dump names are known,
// a key-value store of its own and the GUI's recording on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "devtools/debug_view.h"
#include "engine/core/game_object.h"
#include "engine/device/player_prefs.h"
#include "engine/imgui/gui.h"

namespace devtoolstest {

using Assets::Common::Tool::DebugView;

// 2026-12-30 14:03:07 UTC
inline std::chrono::system_clock::time_point PinnedTime(int extraSeconds = 0) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1798639387 + extraSeconds));
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        engine::GuiHost::ResetForTests();
        engine::GuiHost::SetRecording(true);
        DebugView::SetEnabledBySetting(true);
        prefsFile = std::filesystem::temp_directory_path() /
                    ("debugview_prefs_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        std::filesystem::remove(prefsFile);
        engine::PlayerPrefs::Open(prefsFile);
        BeforeConsole();
        go = engine::GameObject::Create("DebugView");
        view = go->AddComponent<DebugView>();
        view->SetClock([this] { return PinnedTime(clockOffset); });
    }
    void TearDown() override {
        if (go && go->alive()) engine::Object::DestroyImmediate(go.get());
        engine::PlayerPrefs::Close();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefsFile.string() + suffix, ec);
        engine::GuiHost::ResetForTests();
        DebugView::SetEnabledBySetting(false);
    }
    // Runs before the console is created (a stored font size, say).
    virtual void BeforeConsole() {}
    std::size_t EntryCount() {
        std::lock_guard lock(view->_logLock);
        return view->_logInformations.size();
    }

    std::shared_ptr<engine::GameObject> go;
    DebugView* view = nullptr;
    int clockOffset = 0;
    std::filesystem::path prefsFile;
};

}  // namespace devtoolstest
