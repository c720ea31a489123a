/*
 * Lends out copies of one template and takes them back, with the free ones in a vector used as a
 * stack, so the copy returned last goes out first. Populate makes every copy, both at construction
 * and when a request finds none free. Copies in use are not tracked here.
 */
#include "packages/pool/object_pool.h"

#include <algorithm>

#include "engine/data/instantiate.h"

namespace pool {

ObjectPool::ObjectPool(std::string name, engine::GameObject* poolTemplate, engine::Transform* root, int initialSize,
                       PoolInflationType type)
    : name_(std::move(name)), template_(poolTemplate), root_(root), type_(type) {
    // A size of 0 or below still makes one copy.
    Populate(std::max(initialSize, 1));
}

void ObjectPool::Populate(int count) {
    engine::GameObject* tmpl = template_.get();
    if (!tmpl) return;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::Instantiate(tmpl, root_.get(), false);
        copy->set_name(tmpl->name());
        auto* member = copy->GetComponent<PoolMember>();
        if (!member) member = copy->AddComponent<PoolMember>();
        member->poolName = name_;
        copy->SetActive(false);
        available_.emplace_back(copy);
        // Counts copies ever made; a destroyed copy does not lower it.
        ++total_;
    }
}

int ObjectPool::availableCount() const {
    return static_cast<int>(std::count_if(available_.begin(), available_.end(),
                                          [](const engine::Ref<engine::GameObject>& g) { return g.get() != nullptr; }));
}

engine::GameObject* ObjectPool::NextAvailableObject(bool autoActive) {
    std::erase_if(available_, [](const engine::Ref<engine::GameObject>& g) { return !g.get(); });
    // With DOUBLE and 4 copies made, 4 more follow, giving 8.
    if (available_.empty()) Populate(type_ == PoolInflationType::DOUBLE ? std::max(total_, 1) : 1);
    if (available_.empty()) return nullptr;
    engine::GameObject* go = available_.back().get();
    available_.pop_back();
    if (autoActive) go->SetActive(true);
    return go;
}

void ObjectPool::ReturnObjectToPool(engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    if (engine::Transform* root = root_.get()) go->transform()->SetParent(root, false);
    // A second return of one copy must not list it twice, or two callers would get the same
    // object.
    for (const auto& g : available_)
        if (g.get() == go) return;
    available_.emplace_back(go);
}

}  // namespace pool
