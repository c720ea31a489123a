#include "ui/init_on_start.h"

#include "engine/core/game_object.h"
#include "packages/lists/loop_scroll_rect.h"
#include "ui/resource_item.h"

namespace SG {

namespace {
class ResourceItemSource : public lists::ITemplateSource {
public:
    void InitPool(const std::string& bundleName, const std::string& poolName, int size) override {
        ResourceItem::Instance()->InitPool(bundleName, poolName, size, pool::PoolInflationType::DOUBLE);
    }
    engine::GameObject* GetObject(const std::string& bundleName, const std::string& poolName) override {
        return ResourceItem::Instance()->GetObjectFromPool(bundleName, poolName, true, 0);
    }
    void ReturnObject(engine::GameObject* go) override { ResourceItem::Instance()->ReturnObjectToPool(go); }
};
}  // namespace

void UseResourceItemForLoopLists() {
    static ResourceItemSource source;
    lists::LoopScrollRect::DefaultSource() = &source;
}

void InitOnStart::Start() {
    if (auto* list = gameObject()->GetComponent<lists::LoopScrollRect>()) list->RefillCells(0);
}

}  // namespace SG
