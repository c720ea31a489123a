/*
 * Keeps object pools by name on one persistent object that is created on first use. A request can
 * build a missing pool from an archive asset, and a returned object finds its way back through the
 * pool name in its PoolMember component. The pool name alone is the key; the archive name matters
 * only while a pool is being built.
 */
#include "ui/resource_item.h"

#include "engine/assets/asset_types.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "framework/resource_manager.h"

namespace SG {

engine::Ref<ResourceItem> ResourceItem::mInstance;

ResourceItem* ResourceItem::Instance() {
    if (ResourceItem* r = mInstance.get()) return r;
    auto go = engine::GameObject::Create("ResourceItem");
    engine::DontDestroyOnLoad(go.get());
    mInstance = go->AddComponent<ResourceItem>();
    return mInstance.get();
}

const pool::ObjectPool* ResourceItem::Pool(const std::string& poolName) const {
    auto it = poolDict.find(poolName);
    return it == poolDict.end() ? nullptr : it->second.get();
}

void ResourceItem::InitPool(const std::string& BundleName, const std::string& poolName, int size,
                            pool::PoolInflationType type) {
    // An existing pool wins: a second call with another archive, size or type changes nothing.
    if (poolDict.count(poolName)) return;
    auto asset = HallFramework::TALMOREX_ResourceManager::LoadAsset(BundleName, poolName);
    engine::GameObject* tmpl = nullptr;
    // An asset template is instantiated under this object and kept inactive as the pool's source;
    // an asset that is already a GameObject is used directly.
    if (auto t = std::dynamic_pointer_cast<engine::ObjectTemplate>(asset)) {
        tmpl = engine::Instantiate(t->parsed(), transform());
        tmpl->SetActive(false);
    } else if (auto* go = dynamic_cast<engine::GameObject*>(asset.get())) {
        tmpl = go;
    }
    if (!tmpl) {
        engine::Debug::LogError("Object Pool " + poolName +
                                ": the template is not a scene object, it cannot be pooled");
        return;
    }
    poolDict[poolName] = std::make_unique<pool::ObjectPool>(poolName, tmpl, transform(), size, type);
}

engine::GameObject* ResourceItem::GetObjectFromPool(const std::string& BundleName, const std::string& poolName,
                                                    bool autoActive, int autoCreate) {
    // autoCreate is both switch and initial size: 0 leaves a missing pool missing and the caller
    // gets null.
    if (!poolDict.count(poolName) && autoCreate > 0)
        InitPool(BundleName, poolName, autoCreate, pool::PoolInflationType::INCREMENT);
    auto it = poolDict.find(poolName);
    if (it == poolDict.end()) return nullptr;
    return it->second->NextAvailableObject(autoActive);
}

void ResourceItem::ReturnObjectToPool(engine::GameObject* go) {
    if (!go) return;
    auto* member = go->GetComponent<pool::PoolMember>();
    if (!member) return;
    auto it = poolDict.find(member->poolName);
    if (it == poolDict.end()) return;
    it->second->ReturnObjectToPool(go);
}

// Hides and detaches the object before looking for its pool, so one without a pool still ends up
// inactive and without a parent.
void ResourceItem::ReturnTransformToPool(engine::Transform* t) {
    if (!t) return;
    t->gameObject()->SetActive(false);
    t->SetParent(nullptr, false);
    ReturnObjectToPool(t->gameObject());
}

void ResourceItem::DelectPoolItem() {
    poolDict.clear();
    engine::Object::Destroy(gameObject());
    // Cleared at once, so the next Instance() call builds a fresh object instead of returning the
    // one being destroyed.
    mInstance = nullptr;
}

}  // namespace SG
