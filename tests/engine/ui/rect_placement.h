#pragma once
// Test scenes place UI objects by their bottom-left corner in the parent's rect, in pixels.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

inline engine::GameObject* Place(engine::Transform* parent, const std::string& name, float x, float y, float w,
                                 float h) {
    auto go = engine::GameObject::Create(name);
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->SetParent(parent, false);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta({w, h});
    rt->set_anchoredPosition({x + w / 2, y + h / 2});
    return go.get();
}

}  // namespace ui_test
