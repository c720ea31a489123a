#pragma once
// CollisionTriggerUtility: hands its object's trigger and collision events, 2D and 3D, to twelve
// script delegate slots as (own object, other object).
#include "binding/state.h"
#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "scripting/delegate_types.h"

namespace hall {

class CollisionTriggerUtility : public engine::Behaviour, public engine::IPhysicsMessageHandler {
public:
    using VoidDelegate = delegates::CollisionTriggerUtility::VoidDelegate;
    VoidDelegate onTriggerEnter2D, onTriggerExit2D, onTriggerStay2D;
    VoidDelegate onCollisionEnter2D, onCollisionExit2D, onCollisionStay2D;
    VoidDelegate onTriggerEnter, onTriggerExit, onTriggerStay;
    VoidDelegate onCollisionEnter, onCollisionExit, onCollisionStay;

    static CollisionTriggerUtility* Get(engine::Transform* trans);

    void OnTriggerEnter2D(engine::Collider2D& c) override { Raise(onTriggerEnter2D, c.gameObject()); }
    void OnTriggerExit2D(engine::Collider2D& c) override { Raise(onTriggerExit2D, c.gameObject()); }
    void OnTriggerStay2D(engine::Collider2D& c) override { Raise(onTriggerStay2D, c.gameObject()); }
    void OnCollisionEnter2D(engine::Collision2D& c) override { Raise(onCollisionEnter2D, c.gameObject); }
    void OnCollisionExit2D(engine::Collision2D& c) override { Raise(onCollisionExit2D, c.gameObject); }
    void OnCollisionStay2D(engine::Collision2D& c) override { Raise(onCollisionStay2D, c.gameObject); }
    void OnTriggerEnter(engine::Collider& c) override { Raise(onTriggerEnter, c.gameObject()); }
    void OnTriggerExit(engine::Collider& c) override { Raise(onTriggerExit, c.gameObject()); }
    void OnTriggerStay(engine::Collider& c) override { Raise(onTriggerStay, c.gameObject()); }
    void OnCollisionEnter(engine::Collision& c) override { Raise(onCollisionEnter, c.gameObject); }
    void OnCollisionExit(engine::Collision& c) override { Raise(onCollisionExit, c.gameObject); }
    void OnCollisionStay(engine::Collision& c) override { Raise(onCollisionStay, c.gameObject); }

private:
    void Raise(const VoidDelegate& slot, engine::GameObject* other) {
        if (slot) slot(gameObject(), other);
    }
};

void RegisterCollisionTriggerUtility(lua::State& s);

}  // namespace hall
