#pragma once
// A console placed on a scene object, with a pinned clock (UTC) so times and dump names are known.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "devtools/debug_view.h"
#include "engine/core/game_object.h"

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
        go = engine::GameObject::Create("DebugView");
        view = go->AddComponent<DebugView>();
        view->SetClock([this] { return PinnedTime(clockOffset); });
    }
    void TearDown() override {
        if (go && go->alive()) engine::Object::DestroyImmediate(go.get());
    }
    std::size_t EntryCount() {
        std::lock_guard lock(view->_logLock);
        return view->_logInformations.size();
    }

    std::shared_ptr<engine::GameObject> go;
    DebugView* view = nullptr;
    int clockOffset = 0;
};

}  // namespace devtoolstest
