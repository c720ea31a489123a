/*
 * Converts collider settings and the object's transform into world-space shapes, and enters
 * colliders in the physics world while they are enabled. The 2D and 3D colliders share two
 * helpers, with a flag that flattens the shape onto the XY plane.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape.h"

namespace engine {

namespace {

physics::Shape BoxShape(const Transform* t, Vector3 center, Vector3 size, bool flat) {
    physics::Shape s;
    s.kind = physics::Shape::Kind::Box;
    Vector3 scale = t->lossyScale();
    Quaternion q = t->rotation();
    s.center = t->TransformPoint(center);
    s.axis = {q * Vector3{1, 0, 0}, q * Vector3{0, 1, 0}, q * Vector3{0, 0, 1}};
    // A mirrored object has a negative scale, so the absolute value keeps half sizes positive:
    // size 2 at scale -3 gives 3.
    s.half = {std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f, std::abs(size.z * scale.z) * 0.5f};
    if (flat) {
        // Every flat box gets the same depth around z = 0, so objects at different z can still
        // meet in 2D.
        s.center.z = 0;
        s.half.z = 0.5f;
    }
    return s;
}

physics::Shape SphereShape(const Transform* t, Vector3 center, float radius, bool flat) {
    physics::Shape s;
    s.kind = physics::Shape::Kind::Sphere;
    Vector3 scale = t->lossyScale();
    // A sphere cannot stretch into an ellipsoid, so the largest scale wins: radius 0.5 at scale
    // (1, 2, 3) becomes 1.5, or 1 when flat, where z is left out.
    float k = std::max(std::abs(scale.x), std::abs(scale.y));
    if (!flat) k = std::max(k, std::abs(scale.z));
    s.center = t->TransformPoint(center);
    if (flat) s.center.z = 0;
    s.radius = radius * k;
    return s;
}

}  // namespace

Collider::~Collider() = default;
void Collider::OnEnable() { physics::Register(this); }
void Collider::OnDisable() { physics::Unregister(this); }

physics::Shape BoxCollider::WorldShape() const { return BoxShape(transform(), center, size, false); }
physics::Shape SphereCollider::WorldShape() const { return SphereShape(transform(), center, radius, false); }
// The 2D shapes are placed by offset, not by the inherited center. The depth of 1 given here is
// replaced in BoxShape.
physics::Shape BoxCollider2D::WorldShape() const {
    return BoxShape(transform(), {offset.x, offset.y, 0}, {size.x, size.y, 1}, true);
}
physics::Shape CircleCollider2D::WorldShape() const {
    return SphereShape(transform(), {offset.x, offset.y, 0}, radius, true);
}

}  // namespace engine
