// A frame of scrolling a 10,000-item recycling grid (cells renamed, moved and refilled as lines
// come into view) beside a frame of a static grid of the same visible cells in a plain scroll
// view whose content moves the same way within one line (no recycling). Both frames run the whole player step and the
// canvas batching. Counter: grid_scroll_ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/render/canvas_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_types.h"
#include "ui/ui_grid_view.h"
#include "ui/ui_registration.h"

namespace {

using namespace engine;
namespace ui = engine::ui;

// Compares the cost of scrolling a recycling grid with that of moving a fixed set of cells.
// NewRect anchors each rectangle to its parent's top left corner, so rows go down in negative y
// and raising the content's y scrolls forward; it returns a plain pointer, so callers pass a
// parent to hold the object. Two canvases built this way stay alive for the whole run, and
// bench::SideBySide gets one lambda for each. The lambdas differ in which content they move; both
// then step the player and collect batches.
GameObject* NewRect(Transform* parent, const std::string& name, Vector2 size, Vector2 pos) {
    auto go = GameObject::Create(name);
    auto* r = go->AddComponent<ui::RectTransform>();
    if (parent) r->SetParent(parent, false);
    r->set_anchorMin({0, 1});
    r->set_anchorMax({0, 1});
    r->set_pivot({0, 1});
    r->set_sizeDelta(size);
    r->set_anchoredPosition(pos);
    return go.get();
}

void BM_GridScroll_SideBySide(benchmark::State& state) {
    MainThread::Adopt();
    Player::ResetForTests();
    Screen::SetResolution(800, 600, false);
    ui::RegisterUiTypes();
    hall::RegisterHallUiTypes();
    // Three cells fill the width. The height shows four whole rows, or parts of five at an offset
    // such as 37, which matches the baseline's 3 x 5 = 15 cells.
    const Vector2 view{300, 400}, cell{100, 100};

    auto canvasA = GameObject::Create("Grid canvas");
    canvasA->AddComponent<ui::RectTransform>();
    canvasA->AddComponent<ui::Canvas>();
    GameObject* gridGo = NewRect(canvasA->transform(), "Grid", view, {20, -20});
    auto* content = ui::AsRect(NewRect(gridGo->transform(), "Content", view, {0, 0})->transform());
    gridGo->AddComponent<ui::ScrollRect>()->set_content(content);
    GameObject* tmpl = NewRect(canvasA->transform(), "Cell", cell, {0, 0});
    tmpl->AddComponent<ui::Image>();
    tmpl->SetActive(false);
    auto* grid = gridGo->AddComponent<hall::UIGridView>();
    grid->viewPort = view;
    grid->maxPerLine = 3;
    grid->item = tmpl;
    grid->childCount = 10000;
    grid->AddChangeItemListener([](Transform* t, int index) {
        // The shade depends on the index alone: item 27 gets 0.7. The static cells use the same
        // formula.
        float shade = static_cast<float>(index % 10) / 10.0f;
        t->gameObject()->GetComponent<ui::Image>()->set_color({shade, 0.5f, 1 - shade, 1});
    });

    // The baseline: the same 15 visible cells, never recycled.
    auto canvasB = GameObject::Create("Static canvas");
    canvasB->AddComponent<ui::RectTransform>();
    canvasB->AddComponent<ui::Canvas>();
    GameObject* staticView = NewRect(canvasB->transform(), "Static", view, {400, -20});
    // 100 taller than the view, one spare row, which leaves room for the offsets of 0 to 99 used
    // below.
    auto* staticContent = ui::AsRect(NewRect(staticView->transform(), "Content", {300, 500}, {0, 0})->transform());
    staticView->AddComponent<ui::ScrollRect>()->set_content(staticContent);
    for (int i = 0; i < 15; ++i) {
        GameObject* c = NewRect(staticContent, std::to_string(i), cell, {100.0f * (i % 3), -100.0f * (i / 3)});
        float shade = static_cast<float>(i % 10) / 10.0f;
        c->AddComponent<ui::Image>()->set_color({shade, 0.5f, 1 - shade, 1});
    }

    std::vector<CanvasBatch> batches;
    Player::Current().Step(1.0f / 60);
    int frame = 0;
    float y = 0;
    bench::SideBySide(
        state, "grid_scroll_ratio",
        [&] {
            y += 37;
            // 10,000 items in threes make 3,334 lines, 333,400 high at 100 each, so the wrap comes
            // before the end of the list.
            if (y > 300000) y = 0;
            content->set_anchoredPosition({0, y});
            Player::Current().Step(1.0f / 60);
            CollectCanvases(800, 600, batches);
        },
        [&] {
            ++frame;
            // Offsets run 37, 74, 11 and so on, always less than one row.
            staticContent->set_anchoredPosition({0, static_cast<float>((frame * 37) % 100)});
            Player::Current().Step(1.0f / 60);
            CollectCanvases(800, 600, batches);
        });
    // The cells present under the grid's content, against its 10,000 items. Read before the reset
    // below, because content belongs to canvas A.
    state.counters["cells"] = static_cast<double>(content->childCount());
    canvasA.reset();
    canvasB.reset();
    Player::ResetForTests();
}

}  // namespace

BENCHMARK(BM_GridScroll_SideBySide)->Unit(benchmark::kMicrosecond)->Iterations(3000);
