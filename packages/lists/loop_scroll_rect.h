#pragma once
// A loop-scroll list: a scroll view, vertical or horizontal, that shows items [0, totalCount)
// with cells of one template taken from a pooled template source, a cell per item in view; cells
// that scroll out go back to the source. Every cell it makes for an item is entered in the
// process-wide cell table. The package's two scroll views are the two directions.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace lists {

// Where the list's cells come from (the host plugs its object pools in).
class ITemplateSource {
public:
    virtual ~ITemplateSource() = default;
    virtual void InitPool(const std::string& bundleName, const std::string& poolName, int size) = 0;
    virtual engine::GameObject* GetObject(const std::string& bundleName, const std::string& poolName) = 0;
    virtual void ReturnObject(engine::GameObject* go) = 0;
};

class LoopScrollRect : public engine::Behaviour {
public:
    LoopScrollRect() = default;
    struct PrefabSource {
        std::string bundleName;
        std::string prefabName;
        int poolSize = 5;
    };
    PrefabSource prefabSource;
    int totalCount = 0;
    // Called for each cell as it comes to show an item.
    std::function<void(engine::Transform* cell, int index)> onCellShown;

    static ITemplateSource*& DefaultSource();

    // Drops every cell and fills the view again from item `offset` at the top.
    void RefillCells(int offset = 0);
    void ClearCells();
    int firstItem() const { return first_; }
    const std::vector<engine::Ref<engine::ui::RectTransform>>& cells() const { return cells_; }

    bool horizontal() const { return horizontal_; }

    void Awake() override;
    void OnDestroy() override;

protected:
    explicit LoopScrollRect(bool horizontal) : horizontal_(horizontal) {}

private:
    void Fill();
    void OnScrolled(engine::Vector2);
    // Distance scrolled from the start along the list, and the view's length along it.
    float Position() const;
    float ViewLength() const;
    float CellLength(engine::ui::RectTransform* cell) const;
    engine::ui::RectTransform* MakeCell(int index);
    void Return(int index, engine::ui::RectTransform* cell);

    engine::Ref<engine::ui::ScrollRect> scroll_;
    std::vector<engine::Ref<engine::ui::RectTransform>> cells_;  // items first_, first_ + 1, ...
    int first_ = 0;
    float cellLength_ = 0;
    bool poolReady_ = false;
    bool horizontal_ = false;
};

class LoopVerticalScrollRect : public LoopScrollRect {
public:
    LoopVerticalScrollRect() : LoopScrollRect(false) {}
};

class LoopHorizontalScrollRect : public LoopScrollRect {
public:
    LoopHorizontalScrollRect() : LoopScrollRect(true) {}
};

}  // namespace lists
