#pragma once
// SG.ResourceItem: the process-wide source of pooled cells for the loop-scroll list. Cell
// templates come from the asset archives; one named pool per template, rooted at the
// "ResourceItem" object, which survives scene loads until DelectPoolItem drops it and its pools.
#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "packages/pool/object_pool.h"

namespace SG {

class ResourceItem : public engine::Behaviour {
public:
    static engine::Ref<ResourceItem> mInstance;
    static ResourceItem* Instance();

    void InitPool(const std::string& BundleName, const std::string& poolName, int size,
                  pool::PoolInflationType type = pool::PoolInflationType::DOUBLE);
    engine::GameObject* GetObjectFromPool(const std::string& BundleName, const std::string& poolName,
                                          bool autoActive = true, int autoCreate = 0);
    void ReturnObjectToPool(engine::GameObject* go);
    void ReturnTransformToPool(engine::Transform* t);
    void DelectPoolItem();

    bool HasPool(const std::string& poolName) const { return poolDict.count(poolName) > 0; }
    const pool::ObjectPool* Pool(const std::string& poolName) const;

private:
    std::map<std::string, std::unique_ptr<pool::ObjectPool>> poolDict;
};

}  // namespace SG
