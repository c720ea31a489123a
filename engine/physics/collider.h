#pragma once
// Colliders give a scene object a shape for casts and contacts: a box or a sphere in 3D, a box
// or a circle in the XY plane in 2D. A collider that is a trigger reports overlaps without
// touching; pairs report only when one of the two objects carries a (kinematic) body.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace physics {
struct Shape;
}

class Collider : public Behaviour {
public:
    ~Collider() override;
    bool isTrigger = false;
    Vector3 center;
    // The shape in world space as of now.
    virtual physics::Shape WorldShape() const = 0;
    virtual bool is2D() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    physics::Shape WorldShape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    physics::Shape WorldShape() const override;
};

// 2D shapes lie in the XY plane of their object (z is ignored).
class Collider2D : public Collider {
public:
    bool is2D() const override { return true; }
    Vector2 offset;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    physics::Shape WorldShape() const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    physics::Shape WorldShape() const override;
};

// A body moved by code (kinematic); it makes its object's colliders report contacts.
class Rigidbody : public Component {
public:
    bool isKinematic = true;
};
class Rigidbody2D : public Component {
public:
    bool isKinematic = true;
};

// What a collision reports: the other collider and its object.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};
using Collision2D = Collision;

// The contact callbacks, for the behaviours on either object of a pair.
class IPhysicsMessageHandler {
public:
    virtual ~IPhysicsMessageHandler() = default;
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionStay(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnCollisionEnter2D(Collision2D&) {}
    virtual void OnCollisionStay2D(Collision2D&) {}
    virtual void OnCollisionExit2D(Collision2D&) {}
};

}  // namespace engine
