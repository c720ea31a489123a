/*
 * Enters the physics components into the shared type registry, each with its base type and, for
 * colliders and bodies, the fields that can be set by name.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_raycaster.h"

namespace engine {

void RegisterPhysicsTypes() {
    // A function-local static is initialised once, even if several threads call in together, so
    // the lambda runs on the first call and later calls register nothing again.
    static const bool done = [] {
        auto& r = TypeRegistry::Instance();
        // Holds the fields that colliders share; the concrete types below reach it as a base,
        // directly or through Collider2D, and add only their own size or radius.
        r.Register<Collider>("Collider")
            .base<Behaviour>()
            .abstract()
            .field("isTrigger", &Collider::isTrigger)
            .field("center", &Collider::center);
        r.Register<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
        r.Register<SphereCollider>("SphereCollider").base<Collider>().field("radius", &SphereCollider::radius);
        r.Register<Collider2D>("Collider2D").base<Collider>().abstract().field("offset", &Collider2D::offset);
        r.Register<BoxCollider2D>("BoxCollider2D").base<Collider2D>().field("size", &BoxCollider2D::size);
        r.Register<CircleCollider2D>("CircleCollider2D").base<Collider2D>().field("radius", &CircleCollider2D::radius);
        r.Register<Rigidbody>("Rigidbody").base<Component>().field("isKinematic", &Rigidbody::isKinematic);
        r.Register<Rigidbody2D>("Rigidbody2D").base<Component>().field("isKinematic", &Rigidbody2D::isKinematic);
        r.Register<PhysicsRaycaster>("PhysicsRaycaster").base<ui::BaseRaycaster>();
        r.Register<Physics2DRaycaster>("Physics2DRaycaster").base<PhysicsRaycaster>();
        return true;
    }();
    (void)done;
}

}  // namespace engine
