/*
 * Builds a canvas object with a rect transform, then puts a new child under it for each Add call,
 * in call order, and hands back the component asked for. The scene owns the root through a shared
 * pointer, while a child's own pointer ends with the call, so children live through the hierarchy
 * and the returned raw pointers must not be used after the scene is gone.
 */
#pragma once
// A small overlay canvas for text tests: UI objects placed by their bottom-left corner in canvas
// pixels.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace text_test {

struct UIScene {
    std::shared_ptr<engine::GameObject> root;
    engine::ui::Canvas* canvas = nullptr;

    UIScene() {
        root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::ui::RectTransform>();
        canvas = root->AddComponent<engine::ui::Canvas>();
    }

    template <class T>
    T* Add(const std::string& name, float x, float y, float w, float h, engine::Vector2 pivot = {0.5f, 0.5f}) {
        auto go = engine::GameObject::Create(name);
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        rt->SetParent(root->transform(), false);
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot(pivot);
        rt->set_sizeDelta({w, h});
        // Both anchors sit at the canvas's bottom-left corner, and the position is that of the
        // pivot, so the pivot's share of the size is added: x = 8 with w = 150 and pivot 0.5 gives
        // 83.
        rt->set_anchoredPosition({x + w * pivot.x, y + h * pivot.y});
        return go->AddComponent<T>();
    }
};

}  // namespace text_test
