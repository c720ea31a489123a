#pragma once
// Plain value types of the simplifier core. The core works on arrays of these and knows
// nothing of the engine; the engine layer converts its mesh channels into them.
#include <cmath>
#include <cstdint>

namespace Sindrel {

struct Float2 {
    float x = 0, y = 0;
    bool operator==(const Float2&) const = default;
};

struct Float3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Float3&) const = default;
};

struct Float4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Float4&) const = default;
};

struct Color32Bytes {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32Bytes&) const = default;
};

// Four bone indices and their weights for one vertex.
struct BoneWeight {
    std::int32_t boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
    bool operator==(const BoneWeight&) const = default;
};

inline Float3 operator-(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Float3 operator+(Float3 a, Float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Float3 operator*(Float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Float3 Cross(Float3 a, Float3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Float3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
inline float Distance(Float3 a, Float3 b) { return Length(a - b); }
inline float Distance(Float2 a, Float2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Unit normal of a face: cross(p1 - p0, p2 - p1) over its length; zero when the length is 0.
inline Float3 FaceNormal(Float3 p0, Float3 p1, Float3 p2) {
    Float3 c = Cross(p1 - p0, p2 - p1);
    float len = Length(c);
    if (len == 0.0f) return c;
    return {c.x / len, c.y / len, c.z / len};
}

// Column-major 4x4 matrix: m[column * 4 + row].
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    bool operator==(const Matrix4&) const = default;

    static Matrix4 Identity() { return {}; }
    // Translation, then rotation (unit quaternion x, y, z, w), then scale: T * R * S.
    static Matrix4 TRS(Float3 t, Float4 q, Float3 s);
    Matrix4 operator*(const Matrix4& o) const;
    // Full affine transform of a point (w = 1), keeping x, y, z.
    Float3 MultiplyPoint3x4(Float3 p) const;
    // The one inverse routine the simplifier uses, so results never depend on a library.
    Matrix4 Inverse() const;
};

struct SimplifierOptions {
    bool useEdgeLength = true;
    bool useCurvature = true;
    float borderCurvature = 2.0f;
};

// A relevance sphere as the cost pass sees it: the sphere's TRS matrix and its relevance.
struct StructRelevanceSphere {
    Matrix4 Transformation;
    float Relevance = 0;
};

}  // namespace Sindrel
