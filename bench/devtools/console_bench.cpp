// A GUI frame of the developer console whose store took 100,000 messages (it keeps the newest
// 1200) with a search filter in force, beside a frame of a console holding 300 messages: the
// list copies and draws only the rows in view, so the two should cost about the same.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/side_by_side.h"
#include "devtools/debug_view.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/device/player_prefs.h"
#include "engine/imgui/gui.h"

using Assets::Common::Tool::DebugView;

namespace {

DebugView* MakeConsole(std::shared_ptr<engine::GameObject>& holder, int messages, const std::string& search) {
    holder = engine::GameObject::Create("DebugView");
    auto* view = holder->AddComponent<DebugView>();
    for (int i = 0; i < messages; ++i)
        view->LogHandler("message " + std::to_string(i) + " from the hall's scripts", "stack line\nsecond line",
                         i % 7 == 0 ? engine::LogType::Warning : engine::LogType::Log);
    view->_expansion = 3;
    view->_activeLogSearchText = search;
    return view;
}

// The console keeps its font size in the player prefs: their file goes to a folder of this run,
// not into the caller's working folder.
class PrefsFolder {
public:
    PrefsFolder() : path_(std::filesystem::temp_directory_path() / ("console-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
        engine::PlayerPrefs::Open(path_ / "prefs.sqlite");
    }
    ~PrefsFolder() {
        engine::PlayerPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

void BM_ConsoleFrame(benchmark::State& state) {
    PrefsFolder prefs;
    engine::Screen::set_width(1280);
    engine::Screen::set_height(720);
    DebugView::SetEnabledBySetting(true);
    std::shared_ptr<engine::GameObject> bigHolder, smallHolder;
    DebugView* big = MakeConsole(bigHolder, 100000, "message 9");
    DebugView* small = MakeConsole(smallHolder, 300, "");
    auto frameOf = [&](DebugView* shown) {
        big->IsDebug = shown == big;
        small->IsDebug = shown == small;
        engine::GuiHost::RunFrame();
    };
    // Warm up: filters computed, glyphs in the atlas, lists scrolled to their ends.
    for (int i = 0; i < 3; ++i) {
        frameOf(big);
        frameOf(small);
    }
    bench::SideBySide(
        state, "console_frame_ratio", [&] { frameOf(big); }, [&] { frameOf(small); });
    engine::Object::DestroyImmediate(bigHolder.get());
    engine::Object::DestroyImmediate(smallHolder.get());
}
BENCHMARK(BM_ConsoleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
