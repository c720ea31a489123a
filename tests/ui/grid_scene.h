#pragma once
// A recycling grid as scene data sets one up: a scroll view "Grid" whose rect is its viewport
// (pivot at the top left, so the content's home is the view's top left), a "Content" child and an
// inactive cell template. The fill callback writes the data index it was given into a label map,
// so a test can check that every visible cell shows its own index's data.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_types.h"
#include "ui/ui_grid_view.h"
#include "ui/ui_registration.h"

namespace grid_test {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

inline GameObject* NewRect(engine::Transform* parent, const std::string& name, Vector2 size, Vector2 pivot,
                           Vector2 anchor, Vector2 position) {
    auto go = GameObject::Create(name);
    auto* r = go->AddComponent<ui::RectTransform>();
    if (parent) r->SetParent(parent, false);
    r->set_anchorMin(anchor);
    r->set_anchorMax(anchor);
    r->set_pivot(pivot);
    r->set_sizeDelta(size);
    r->set_anchoredPosition(position);
    return go.get();
}

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Screen::SetResolution(800, 600, false);
        engine::ui::RegisterUiTypes();
        hall::RegisterHallUiTypes();
        canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<ui::RectTransform>();
        canvasGo->AddComponent<ui::Canvas>();
    }
    void TearDown() override { engine::Player::ResetForTests(); }

    // A grid view of `view` size at the canvas's top left + (x, -y), cells `cell` large.
    hall::UIGridView* MakeGrid(Vector2 view, Vector2 cell, int perLine, int count, float x = 50, float y = 50) {
        GameObject* gridGo = NewRect(canvasGo->transform(), "Grid", view, {0, 1}, {0, 1}, {x, -y});
        content = ui::AsRect(NewRect(gridGo->transform(), "Content", view, {0, 1}, {0, 1}, {0, 0})->transform());
        scroll = gridGo->AddComponent<ui::ScrollRect>();
        scroll->set_content(content);
        templateGo = NewRect(canvasGo->transform(), "CellTemplate", cell, {0.5f, 0.5f}, {0, 1}, {0, 0});
        templateGo->SetActive(false);
        auto* grid = gridGo->AddComponent<hall::UIGridView>();
        grid->viewPort = view;
        grid->maxPerLine = perLine;
        grid->childCount = count;
        grid->item = templateGo;
        grid->AddChangeItemListener([this](engine::Transform* t, int index) {
            fills.push_back(index);
            labels[t] = index < static_cast<int>(data.size()) ? data[static_cast<std::size_t>(index)] : "?";
        });
        return grid;
    }

    void Frame() { engine::Player::Current().Step(1.0f / 60); }
    // Scrolls the content to `y` the way a drag does, and lets the scroll view report it.
    void ScrollTo(float y) {
        content->set_anchoredPosition({content->anchoredPosition().x, y});
        Frame();
    }
    std::vector<std::string> ActiveNames() const {
        std::vector<std::string> out;
        for (int i = 0; i < content->childCount(); ++i)
            if (content->GetChild(i)->gameObject()->activeSelf()) out.push_back(content->GetChild(i)->name());
        return out;
    }
    // Every active cell shows the data of the index it is named after.
    void ExpectCellsShowTheirData() const {
        for (int i = 0; i < content->childCount(); ++i) {
            engine::Transform* cell = content->GetChild(i);
            if (!cell->gameObject()->activeSelf()) continue;
            int index = std::stoi(cell->name());
            auto it = labels.find(cell);
            ASSERT_NE(it, labels.end()) << cell->name();
            EXPECT_EQ(it->second, data[static_cast<std::size_t>(index)]) << "cell " << cell->name();
        }
    }

    std::shared_ptr<GameObject> canvasGo;
    GameObject* templateGo = nullptr;
    ui::RectTransform* content = nullptr;
    ui::ScrollRect* scroll = nullptr;
    std::vector<int> fills;
    std::map<engine::Transform*, std::string> labels;
    std::vector<std::string> data;
};

}  // namespace grid_test
