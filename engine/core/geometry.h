/*
 * Small value types for 2D rectangles, axis-aligned boxes, rays and 4x4 transforms. Rect stores a
 * corner and a size, while Bounds stores a centre and half sizes and derives its corners when
 * needed. Matrix4x4 builds a transform from translation, rotation and scale, chains it with others
 * by multiplication, and applies it to points or directions. The types share no state, and the
 * edge rules of Rect and Bounds differ.
 */
#pragma once
// Rect, Bounds, Ray and a 4x4 matrix for transforms.
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Minimum edges are inside, maximum edges are not, so a point on the border between two
    // adjoining rects belongs to one of them. Rect(0, 0, 10, 10) contains (0, 0) but not (10, 5).
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons: rects that only touch do not overlap. With x ranges 0 to 10 and 10 to
    // 15, the test 10 < 10 fails.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // The corners are not sorted; xmax below xmin gives a negative width. MinMaxRect(2, 3, 10, 8)
    // gives x 2, y 3, width 8, height 5.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
};

struct Bounds {
    Vector3 center, extents;
    constexpr Bounds() = default;
    // Takes the full size but stores half of it: size (2, 4, 6) becomes extents (1, 2, 3).
    constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    constexpr bool operator==(const Bounds&) const = default;
    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    // Both ends are inclusive, unlike Rect, so a box of zero size still contains its centre.
    constexpr bool Contains(const Vector3& p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // Grows the box just enough to reach p. On an axis spanning 0 to 2, p = 5 gives 0 to 5, so
    // centre 2.5 and extent 2.5. The old box stays covered even at zero size, so to enclose a set
    // of points, start from a box at the first one. A NaN coordinate leaves its axis as it was,
    // since fmin and fmax return the other argument.
    void Encapsulate(const Vector3& p) {
        Vector3 a = min(), b = max();
        a = {std::fmin(a.x, p.x), std::fmin(a.y, p.y), std::fmin(a.z, p.z)};
        b = {std::fmax(b.x, p.x), std::fmax(b.y, p.y), std::fmax(b.z, p.z)};
        center = (a + b) * 0.5f;
        extents = (b - a) * 0.5f;
    }
    // Boxes that only touch do intersect here, unlike in Rect::Overlaps.
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
};

struct Ray {
    Vector3 origin, direction;
    Ray() = default;
    // Normalizing makes the distance in GetPoint a true length. Code that assigns direction
    // directly has to keep it at unit length itself.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Column-vector convention: p' = M * p; m[row][col].
struct Matrix4x4 {
    // Starts as the identity; identity() and TRS both rely on these defaults.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    // Scales first, then rotates, then translates. r must be a unit quaternion, or the rotation
    // part is distorted.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
        Matrix4x4 out;
        float x = r.x, y = r.y, z = r.z, w = r.w;
        // Standard quaternion to rotation matrix. For 90 degrees about z, z and w are about
        // 0.7071, so the first column becomes (0, 1, 0): the x axis turns onto the y axis.
        float rot[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
        float sc[3] = {s.x, s.y, s.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.m[i][j] = rot[i][j] * sc[j];
        // Translation fills the last column; the bottom row keeps its default 0, 0, 0, 1.
        out.m[0][3] = t.x;
        out.m[1][3] = t.y;
        out.m[2][3] = t.z;
        return out;
    }
    // The right-hand matrix acts first: (A * B) applied to p is A applied to B * p.
    Matrix4x4 operator*(const Matrix4x4& b) const {
        Matrix4x4 out;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float v = 0;
                for (int k = 0; k < 4; ++k) v += m[i][k] * b.m[k][j];
                out.m[i][j] = v;
            }
        return out;
    }
    Vector3 MultiplyPoint(const Vector3& p) const {
        float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
        float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
        float z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
        float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
        // Divides by w for projective matrices: (4, 6, 8) with w = 2 gives (2, 3, 4). With w = 0
        // the coordinates are returned undivided.
        return w != 0 && w != 1 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
    }
    // Ignores the bottom row. The result equals MultiplyPoint when that row is 0, 0, 0, 1, as in
    // TRS results and their products.
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // Leaves out the translation, as suits directions and offsets. Scale still applies, so the
    // length can change.
    Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // General inverse (cofactors); returns zero matrix when singular.
    Matrix4x4 inverse() const;
};

inline Matrix4x4 Matrix4x4::inverse() const {
    // Flat row-major view: a[row * 4 + col], so a[6] is m[1][2].
    const float* a = &m[0][0];
    float inv[16];
    // inv collects the transposed cofactors. The signs and index triples follow a fixed pattern,
    // so one changed index breaks the result for some matrices only. For a diagonal of 2, 4, 5, 1,
    // inv[0] is 4 * 5 * 1 = 20.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first row, reusing the first column of inv. The diagonal example gives 2 *
    // 20 = 40, and 20 / 40 = 0.5 is indeed 1 / 2.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 out;
    float* o = &out.m[0][0];
    // Only an exact zero counts as singular, as with a TRS whose scale is 0 on one axis; a nearly
    // singular matrix yields very large entries instead. Callers can detect the zero matrix by its
    // last element, which is 1 in the inverse of a regular TRS.
    if (det == 0) {
        for (int i = 0; i < 16; ++i) o[i] = 0;
        return out;
    }
    for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
    return out;
}

}  // namespace engine
