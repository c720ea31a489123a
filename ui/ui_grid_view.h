#pragma once
// UIGridView: turns the scroll view on its object into a recycling grid of fixed-size cells. It
// keeps only the cells that fit in view plus one line, names each after the data index it shows,
// and asks the script to fill a cell whenever the cell comes to show another index.
#include <vector>

#include "binding/state.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "scripting/delegate_types.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

namespace hall {

class UIGridView : public engine::Behaviour {
public:
    enum class Arrangement { Horizontal = 0, Vertical = 1 };
    enum class HorizontalAlign { Left = 0, Middle = 1, Right = 2 };
    enum class VerticalAlign { Top = 0, Middle = 1, Bottom = 2 };
    // (cell, data index)
    using ChangeItemHandle = delegates::System::Action_Engine_Transform_int;

    // Stored as plain integers: scripts and scene data may set any value.
    int arrangement = static_cast<int>(Arrangement::Vertical);
    int horizontalAlign = static_cast<int>(HorizontalAlign::Left);
    int verticalAlign = static_cast<int>(VerticalAlign::Top);
    engine::Vector2 viewPort;
    float rowSpace = 0;
    float columuSpace = 0;
    float marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
    int maxPerLine = 0;
    int childCount = 0;
    engine::Ref<engine::GameObject> item;

    void AddChangeItemListener(ChangeItemHandle handle) { handle_ = std::move(handle); }
    void SetItem(engine::GameObject* child);
    engine::GameObject* Child() const { return item.get(); }
    void set_Child(engine::GameObject* child) { SetItem(child); }
    void SetChildCount(int value, bool forceRender = false);
    int ChildCount() const { return childCount; }
    void set_ChildCount(int value) { SetChildCount(value, false); }
    void AddChild(int index);
    void RemoveChild(int index);
    void ReBuild();
    void SetViewPort(engine::Vector2 port);
    engine::Vector2 ViewPort() const { return viewPort; }
    void SetMaxPerLine(int max) { maxPerLine = max; }
    int MaxPerLine() const { return maxPerLine; }
    void SetArrangement(int arr) { arrangement = arr; }
    void SetHorizontal(int h) { horizontalAlign = h; }
    void SetVerticle(int v) { verticalAlign = v; }
    void BackTop();
    void BackBottom();
    void RefreshViewItem() { UpdateRectItem(scrollLineIndex_, true); }

    void Start() override;
    void OnDestroy() override;

    // What a test reads back: every cell made so far, in slot order.
    const std::vector<engine::Ref<engine::ui::RectTransform>>& cells() const { return items_; }
    int totalCount() const { return totalCount_; }
    int scrollLineIndex() const { return scrollLineIndex_; }
    engine::Vector2 CellPosition(int index) const;

private:
    void OnValueChanged(engine::Vector2 position);
    int GetCurLineIndex() const;
    void UpdateRectItem(int curLineIndex, bool forceRender);
    void ResetChildren();
    engine::ui::RectTransform* CreateItem(int index);
    void Fill(engine::ui::RectTransform* cell, int index);

    ChangeItemHandle handle_;
    engine::Ref<engine::ui::ScrollRect> scrollRect_;
    engine::Ref<engine::ui::RectTransform> content_;
    engine::Vector2 itemSize_;
    std::vector<engine::Ref<engine::ui::RectTransform>> items_;
    std::vector<int> contains_;  // slot per data index of [startIndex_, endIndex_), -1 for none
    std::vector<int> outOfContains_;
    int scrollLineIndex_ = 0;
    int totalCount_ = 0;
    engine::Vector2 startPos_;
    int startIndex_ = 0;
    int endIndex_ = 0;
};

// Scene data (type registry) and scripts (global module).
void RegisterUIGridViewType();
void BindUIGridView(lua::State& s);

}  // namespace hall
