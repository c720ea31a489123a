#pragma once
// A named pool of copies of one template under a root object. Each copy carries a PoolMember
// naming its pool, so it can be given back knowing nothing else. An empty pool grows by one copy
// (INCREMENT) or doubles (DOUBLE).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace pool {

enum class PoolInflationType { INCREMENT = 0, DOUBLE = 1 };

class PoolMember : public engine::Behaviour {
public:
    std::string poolName;
};

class ObjectPool {
public:
    ObjectPool(std::string name, engine::GameObject* poolTemplate, engine::Transform* root, int initialSize,
               PoolInflationType type);
    const std::string& name() const { return name_; }
    // The next free copy (made when none is free), activated when asked; null once the template is gone.
    engine::GameObject* NextAvailableObject(bool autoActive);
    // Deactivates the copy and keeps it under the root.
    void ReturnObjectToPool(engine::GameObject* go);
    int totalCount() const { return total_; }
    int availableCount() const;

private:
    void Populate(int count);

    std::string name_;
    engine::Ref<engine::GameObject> template_;
    engine::Ref<engine::Transform> root_;
    PoolInflationType type_;
    std::vector<engine::Ref<engine::GameObject>> available_;
    int total_ = 0;
};

}  // namespace pool
