#pragma once
// World-space shapes and the exact tests on them that casts and contacts share.
#include <array>

#include "engine/core/geometry.h"
#include "engine/core/math.h"

namespace engine::physics {

struct Shape {
    enum class Kind { Box, Sphere } kind = Kind::Box;
    Vector3 center;
    std::array<Vector3, 3> axis{Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};  // unit axes of a box
    Vector3 half;      // box half extents along its axes
    float radius = 0;  // sphere

    Bounds Aabb() const;
};

// Distance along the ray (its direction is unit) to where it enters the shape grown by `inflate`
// (a sphere cast's radius); false when it misses within maxDistance. A ray starting inside hits at 0.
bool RayShape(const Ray& ray, const Shape& s, float maxDistance, float inflate, float& distance, Vector3& normal);
bool Overlap(const Shape& a, const Shape& b);

}  // namespace engine::physics
