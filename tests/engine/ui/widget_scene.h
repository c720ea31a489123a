#pragma once
// Widget scenes for the event-driven tests: an overlay canvas with a graphic raycaster, plain
// graphics that take the pointer, and a scroll view with its content, built the way scene data
// would.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "event_test_support.h"
#include "rect_placement.h"

namespace ui_test {

// A graphic that draws nothing special; it gives its rect to the raycaster.
class Panel : public ui::MaskableGraphic {};

class WidgetFixture : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        engine::Screen::SetResolution(800, 600, false);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        canvas->AddComponent<ui::GraphicRaycaster>();
    }

    // A scroll view at (x, y, w, h) of the screen whose content (a child "Content", anchored to the
    // view's top left) is `cw` by `ch`.
    ui::ScrollRect* ScrollView(engine::Transform* parent, const std::string& name, float x, float y, float w, float h,
                               float cw, float ch) {
        GameObject* view = Place(parent, name, x, y, w, h);
        view->AddComponent<Panel>();
        auto* content = ui::AsRect(Place(view->transform(), "Content", 0, 0, cw, ch)->transform());
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        content->set_anchoredPosition({0, 0});
        auto* scroll = view->AddComponent<ui::ScrollRect>();
        scroll->set_content(content);
        return scroll;
    }

    // Presses at (x, y), moves by (dx, dy) in `steps` frames, releases there.
    void Drag(float x, float y, float dx, float dy, int steps = 5, bool release = true) {
        Press(x, y);
        for (int i = 1; i <= steps; ++i) MoveTo(x + dx * i / steps, y + dy * i / steps);
        if (release) Release(x + dx, y + dy);
    }

    std::shared_ptr<GameObject> canvas;
};

}  // namespace ui_test
