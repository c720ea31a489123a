#include "scripting/collision_trigger_utility.h"

#include <stdexcept>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_types.h"

namespace hall {

CollisionTriggerUtility* CollisionTriggerUtility::Get(engine::Transform* trans) {
    if (!trans) throw std::invalid_argument("CollisionTriggerUtility.Get: the transform is nil or destroyed");
    auto* c = trans->gameObject()->GetComponent<CollisionTriggerUtility>();
    return c ? c : trans->gameObject()->AddComponent<CollisionTriggerUtility>();
}

void RegisterCollisionTriggerUtility(lua::State& s) {
    engine::RegisterPhysicsTypes();
    static const bool typed = [] {
        engine::TypeRegistry::Instance()
            .Register<CollisionTriggerUtility>("CollisionTriggerUtility")
            .base<engine::Behaviour>();
        return true;
    }();
    (void)typed;
    using C = CollisionTriggerUtility;
    lua::ClassBuilder<C>(s, "CollisionTriggerUtility")
        .base<engine::Behaviour>()
        .staticFunc("Get", [](engine::Transform* t) { return C::Get(t); })
        .prop("onTriggerEnter2D", &C::onTriggerEnter2D)
        .prop("onTriggerExit2D", &C::onTriggerExit2D)
        .prop("onTriggerStay2D", &C::onTriggerStay2D)
        .prop("onCollisionEnter2D", &C::onCollisionEnter2D)
        .prop("onCollisionExit2D", &C::onCollisionExit2D)
        .prop("onCollisionStay2D", &C::onCollisionStay2D)
        .prop("onTriggerEnter", &C::onTriggerEnter)
        .prop("onTriggerExit", &C::onTriggerExit)
        .prop("onTriggerStay", &C::onTriggerStay)
        .prop("onCollisionEnter", &C::onCollisionEnter)
        .prop("onCollisionExit", &C::onCollisionExit)
        .prop("onCollisionStay", &C::onCollisionStay);
}

}  // namespace hall
