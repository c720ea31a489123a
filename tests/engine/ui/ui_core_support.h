#pragma once
// Shared pieces of the retained-UI tests: a fresh player and screen, objects under a canvas, a
// frame step, and the draw lists the canvases hand the renderer.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/render/canvas_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

class UiCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Screen::ResetForTests();
        engine::Debug::ResetForTests();
        SetScreen(800, 600);
        logId_ = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId_);
        engine::Player::ResetForTests();
    }

    void SetScreen(int w, int h) {
        engine::Screen::set_width(w);
        engine::Screen::set_height(h);
        width = w;
        height = h;
    }

    // A root overlay canvas.
    ui::Canvas* MakeCanvas(const std::string& name = "Canvas") {
        auto go = GameObject::Create(name);
        roots.push_back(go);
        return go->AddComponent<ui::Canvas>();
    }

    // A child object with a rect transform under `parent`.
    GameObject* Child(engine::Transform* parent, const std::string& name) {
        auto go = GameObject::Create(name);
        go->AddComponent<ui::RectTransform>();
        go->transform()->SetParent(parent, false);
        return go.get();
    }

    static ui::RectTransform* Rt(GameObject* go) { return ui::AsRect(go->transform()); }
    static ui::RectTransform* Rt(engine::Component* c) { return ui::AsRect(c->transform()); }

    void Frame() { engine::Player::Current().Step(1.0f / 60); }

    // The batches the renderer would draw this frame.
    const std::vector<engine::CanvasBatch>& Collect() {
        engine::CollectCanvases(width, height, batches);
        return batches;
    }

    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    int width = 0, height = 0;
    std::vector<std::shared_ptr<GameObject>> roots;
    std::vector<engine::CanvasBatch> batches;
    std::vector<std::string> logs;

private:
    std::uint64_t logId_ = 0;
};

}  // namespace ui_test
