/*
 * Finds where a ray or swept sphere first touches a box or sphere, and whether two such shapes
 * overlap. RayShape and Overlap look at the shapes' kinds and hand over to the test for that case.
 * Box tests project onto the box's own unit axes, so rotation needs no separate path. ClosestOnBox
 * serves both sides: the swept-sphere march measures its remaining gap with it, and the sphere-box
 * overlap its distance.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

Bounds Shape::Aabb() const {
    Vector3 e;
    if (kind == Kind::Sphere) {
        e = {radius, radius, radius};
    } else {
        for (int i = 0; i < 3; ++i) {
            float h[3] = {half.x, half.y, half.z};
            // Each box axis adds its reach along world x, y and z: a box of half extent 1 turned
            // 45 degrees about z reaches 0.707 + 0.707 = 1.414 in x.
            e.x += std::abs(axis[static_cast<std::size_t>(i)].x) * h[i];
            e.y += std::abs(axis[static_cast<std::size_t>(i)].y) * h[i];
            e.z += std::abs(axis[static_cast<std::size_t>(i)].z) * h[i];
        }
    }
    return Bounds(center, e * 2.0f);
}

namespace {

float Comp(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Solves the quadratic for a unit direction. From z = -5 along +z towards a unit sphere at the
// origin, b is -5, cc 24 and disc 1, so t is 4. The clamp to 0 makes a start inside hit at once.
bool RaySphere(const Ray& ray, Vector3 c, float r, float maxDistance, float& t, Vector3& n) {
    Vector3 m = ray.origin - c;
    float b = Vector3::Dot(m, ray.direction);
    float cc = Vector3::Dot(m, m) - r * r;
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDistance) return false;
    n = (ray.GetPoint(t) - c).normalized();
    return true;
}

Vector3 ClosestOnBox(const Shape& b, Vector3 p);

// Narrows the interval tmin..tmax by the ray's entry and exit for each pair of faces; an empty
// interval is a miss. hitAxis stays -1 when the start is already inside, and the normal then faces
// back along the ray.
bool RayBox(const Ray& ray, const Shape& s, float inflate, float maxDistance, float& t, Vector3& n) {
    Vector3 d = ray.origin - s.center;
    float tmin = 0, tmax = maxDistance;
    int hitAxis = -1;
    float hitSign = 1;
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = s.axis[static_cast<std::size_t>(i)];
        float e = Comp(s.half, i) + inflate;
        float o = Vector3::Dot(d, a);
        float dir = Vector3::Dot(ray.direction, a);
        // Parallel to these faces there is no crossing to divide for, so only the start's position
        // between them decides.
        if (std::abs(dir) < 1e-8f) {
            if (o < -e || o > e) return false;
            continue;
        }
        float t1 = (-e - o) / dir, t2 = (e - o) / dir;
        float sign = -1;
        // A ray running against the axis meets the + face first. With e = 1, o = 5 and dir = -1,
        // t1 = 6 and t2 = 4 swap, and the normal points along the axis.
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            hitAxis = i;
            hitSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (inflate <= 0) {
        t = tmin;
        n = hitAxis < 0 ? -ray.direction : s.axis[static_cast<std::size_t>(hitAxis)] * hitSign;
        return true;
    }
    // A swept sphere meets a box with rounded edges: march from where it enters the grown box
    // by the distance left to the box (the distance to a convex shape changes no faster than the
    // ray moves, so no contact is stepped over).
    for (int i = 0; i < 64 && tmin <= tmax; ++i) {
        Vector3 p = ray.GetPoint(tmin);
        Vector3 q = ClosestOnBox(s, p);
        // At a corner of the box grown by 0.5, the real box is still 0.866 away, so the gap is
        // 0.366 and the march goes on.
        float gap = (p - q).magnitude() - inflate;
        if (gap <= 1e-4f) {
            t = tmin;
            Vector3 d = p - q;
            n = d.sqrMagnitude() > 0 ? d.normalized() : -ray.direction;
            return true;
        }
        tmin += gap;
    }
    return false;
}

// Clamps the point's offset along each axis to the half extent. A point inside comes back as
// itself, up to rounding, so its distance is about 0.
Vector3 ClosestOnBox(const Shape& b, Vector3 p) {
    Vector3 d = p - b.center;
    Vector3 q = b.center;
    for (int i = 0; i < 3; ++i) {
        float e = Comp(b.half, i);
        float dist = std::clamp(Vector3::Dot(d, b.axis[static_cast<std::size_t>(i)]), -e, e);
        q = q + b.axis[static_cast<std::size_t>(i)] * dist;
    }
    return q;
}

bool BoxBox(const Shape& a, const Shape& b) {
    // Separating axes: the three faces of each box and their nine cross products.
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(a.axis[static_cast<std::size_t>(i)], b.axis[static_cast<std::size_t>(j)]);
            // Near-parallel edges give a cross product close to zero, where rounding could fake a
            // gap; the padding keeps such axes from separating the boxes.
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    Vector3 tw = b.center - a.center;
    float t[3] = {Vector3::Dot(tw, a.axis[0]), Vector3::Dot(tw, a.axis[1]), Vector3::Dot(tw, a.axis[2])};
    float ea[3] = {a.half.x, a.half.y, a.half.z}, eb[3] = {b.half.x, b.half.y, b.half.z};
    for (int i = 0; i < 3; ++i) {
        float ra = ea[i], rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j], rb = eb[j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    return true;
}

}  // namespace

// Use distance and normal only when this returns true: a sphere hit beyond maxDistance still
// overwrites distance.
bool RayShape(const Ray& ray, const Shape& s, float maxDistance, float inflate, float& distance, Vector3& normal) {
    if (s.kind == Shape::Kind::Sphere)
        return RaySphere(ray, s.center, s.radius + inflate, maxDistance, distance, normal);
    return RayBox(ray, s, inflate, maxDistance, distance, normal);
}

bool Overlap(const Shape& a, const Shape& b) {
    using K = Shape::Kind;
    if (a.kind == K::Sphere && b.kind == K::Sphere) {
        float r = a.radius + b.radius;
        return (a.center - b.center).sqrMagnitude() <= r * r;
    }
    if (a.kind == K::Sphere || b.kind == K::Sphere) {
        const Shape& sphere = a.kind == K::Sphere ? a : b;
        const Shape& box = a.kind == K::Sphere ? b : a;
        return (ClosestOnBox(box, sphere.center) - sphere.center).sqrMagnitude() <= sphere.radius * sphere.radius;
    }
    return BoxBox(a, b);
}

}  // namespace engine::physics
