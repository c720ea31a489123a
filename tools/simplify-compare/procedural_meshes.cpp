/*
 * Builds test meshes from formulas, without files or random state, so equal arguments give equal
 * meshes. The basic shapes write their vertices row by row, one more per row than there are cells,
 * and GridFaces then joins neighbouring rows by index; the column count passed there must match
 * the inner vertex loop. The sub-mesh, skinned and degenerate variants start from NoisyGrid and
 * rework its result. MakeProcedural turns a kind and a vertex count into the arguments of a
 * generator.
 */
#include "procedural_meshes.h"

#include <cmath>
#include <stdexcept>

namespace simplify_compare {

using Sindrel::Float2;
using Sindrel::Float3;

namespace {

constexpr float kPi = 3.14159265358979f;

// Small deterministic hash noise in [-1, 1].
float Hash(int x, int y) {
    // Unsigned arithmetic wraps on overflow, so the mixing is well defined for large products too.
    // The low 24 bits are then scaled to about 0 to 2 and shifted down by 1.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
}

// Each cell gives two triangles over a row stride of cols + 1. With base 0 and cols 2, the first
// cell has corners 0, 1, 3, 4 and yields 0,3,1 and 1,3,4; flip reverses the winding to 0,1,3 and
// 1,4,3.
void GridFaces(std::vector<std::int32_t>& out, int base, int cols, int rows, bool flip = false) {
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            int i0 = base + y * (cols + 1) + x, i1 = i0 + 1, i2 = i0 + cols + 1, i3 = i2 + 1;
            if (flip) {
                out.insert(out.end(), {i0, i1, i2, i1, i3, i2});
            } else {
                out.insert(out.end(), {i0, i2, i1, i1, i2, i3});
            }
        }
}

// Vertex normals as the normalised sum of the faces' cross products.
void ComputeNormals(MeshChannels& m) {
    m.normals.assign(m.vertices.size(), {});
    for (const auto& list : m.subMeshes)
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            Float3 a = m.vertices[static_cast<std::size_t>(list[i])],
                   b = m.vertices[static_cast<std::size_t>(list[i + 1])],
                   c = m.vertices[static_cast<std::size_t>(list[i + 2])];
            // The cross product is as long as twice the face's area, so large faces weigh more in
            // the sum and faces without area add nothing.
            Float3 f = Sindrel::Cross(b - a, c - b);
            for (int k = 0; k < 3; ++k) {
                auto& nrm = m.normals[static_cast<std::size_t>(list[i + static_cast<std::size_t>(k)])];
                nrm = nrm + f;
            }
        }
    for (auto& nrm : m.normals) {
        float len = Sindrel::Length(nrm);
        // A vertex that no face uses keeps its zero normal instead of being divided by zero.
        if (len > 0) nrm = nrm * (1.0f / len);
    }
}

}  // namespace

// A sheet over x and z from 0 to 1 with its height in y: waves of up to 0.15 plus noise of up to
// noise * 0.1, which is 0.005 by default. cells is a divisor and must be at least 1.
MeshChannels NoisyGrid(int cells, float noise) {
    MeshChannels m;
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(cells),
                  v = static_cast<float>(y) / static_cast<float>(cells);
            float h = 0.15f * std::sin(u * 6.0f) * std::cos(v * 5.0f) + noise * 0.1f * Hash(x, y);
            m.vertices.push_back({u, h, v});
            m.uv.push_back({u, v});
        }
    m.subMeshes.emplace_back();
    GridFaces(m.subMeshes[0], 0, cells, cells);
    ComputeNormals(m);
    return m;
}

// Radius 1 about the origin, which is why a position serves as its own normal. Ring 0 is the pole
// at y = 1.
MeshChannels UvSphere(int segments, int rings) {
    MeshChannels m;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments),
                  v = static_cast<float>(r) / static_cast<float>(rings);
            float theta = u * 2 * kPi, phi = v * kPi;
            // The seam column s == segments repeats s == 0 exactly.
            float st = s == segments ? 0.0f : std::sin(theta), ct = s == segments ? 1.0f : std::cos(theta);
            // The float sine of kPi is not exactly 0, so the pole values are set outright; all
            // segments + 1 vertices of a pole ring then share one position.
            float sp = (r == 0 || r == rings) ? 0.0f : std::sin(phi),
                  cp = r == 0 ? 1.0f : (r == rings ? -1.0f : std::cos(phi));
            Float3 p{sp * ct, cp, sp * st};
            m.vertices.push_back(p);
            m.normals.push_back(p);
            m.uv.push_back({u, v});
        }
    m.subMeshes.emplace_back();
    GridFaces(m.subMeshes[0], 0, segments, rings, true);
    return m;
}

// Each face brings its own (n + 1)^2 vertices, so a point on a cube edge exists twice and a corner
// three times: n = 1 gives 24 vertices at 8 positions.
MeshChannels SplitNormalCube(int n) {
    MeshChannels m;
    m.subMeshes.emplace_back();
    // Each face: origin, two axes, normal.
    const Float3 faces[6][4] = {
        {{-1, -1, 1}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}}, {{1, -1, -1}, {-2, 0, 0}, {0, 2, 0}, {0, 0, -1}},
        {{1, -1, 1}, {0, 0, -2}, {0, 2, 0}, {1, 0, 0}}, {{-1, -1, -1}, {0, 0, 2}, {0, 2, 0}, {-1, 0, 0}},
        {{-1, 1, 1}, {2, 0, 0}, {0, 0, -2}, {0, 1, 0}}, {{-1, -1, -1}, {2, 0, 0}, {0, 0, 2}, {0, -1, 0}},
    };
    for (const auto& f : faces) {
        int base = static_cast<int>(m.vertices.size());
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(n),
                      v = static_cast<float>(y) / static_cast<float>(n);
                // Integer lattice first, so that faces meeting at an edge give bit-identical points.
                auto coord = [&](float o, float a, float b) {
                    // The terms are whole numbers, so the sum is exact at ordinary sizes and only
                    // the division rounds. For n = 3 one face reaches -3 + 2 * 1 = -1 and the
                    // opposite one 3 - 2 * 2 = -1, both giving the same -1/3.
                    float lattice = o * static_cast<float>(n) + a * static_cast<float>(x) + b * static_cast<float>(y);
                    return lattice / static_cast<float>(n);
                };
                Float3 p{coord(f[0].x, f[1].x, f[2].x), coord(f[0].y, f[1].y, f[2].y), coord(f[0].z, f[1].z, f[2].z)};
                m.vertices.push_back(p);
                m.normals.push_back(f[3]);
                m.uv.push_back({u, v});
            }
        GridFaces(m.subMeshes[0], base, n, n, true);
    }
    return m;
}

// Radius 1, from y = 0 to 2, without caps: both rims stay open, while the repeated column closes
// the side by position.
MeshChannels OpenCylinder(int segments, int rows) {
    MeshChannels m;
    for (int r = 0; r <= rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float t = u * 2 * kPi;
            float ct = s == segments ? 1.0f : std::cos(t), st = s == segments ? 0.0f : std::sin(t);
            m.vertices.push_back({ct, static_cast<float>(r) / static_cast<float>(rows) * 2.0f, st});
            m.normals.push_back({ct, 0, st});
            m.uv.push_back({u, static_cast<float>(r) / static_cast<float>(rows)});
        }
    m.subMeshes.emplace_back();
    GridFaces(m.subMeshes[0], 0, segments, rows);
    return m;
}

MeshChannels Torus(int segments, int sides) {
    MeshChannels m;
    for (int i = 0; i <= segments; ++i)
        for (int j = 0; j <= sides; ++j) {
            float u = static_cast<float>(i) / static_cast<float>(segments),
                  v = static_cast<float>(j) / static_cast<float>(sides);
            // The last row and column use angle 0 instead of 2 pi, so they repeat the first bit
            // for bit.
            float a = i == segments ? 0.0f : u * 2 * kPi, b = j == sides ? 0.0f : v * 2 * kPi;
            float cx = std::cos(a), sx = std::sin(a), cb = std::cos(b), sb = std::sin(b);
            m.vertices.push_back({(1.0f + 0.35f * cb) * cx, 0.35f * sb, (1.0f + 0.35f * cb) * sx});
            m.normals.push_back({cb * cx, sb, cb * sx});
            m.uv.push_back({u, v});
        }
    m.subMeshes.emplace_back();
    GridFaces(m.subMeshes[0], 0, sides, segments);
    return m;
}

MeshChannels TwoSubMeshGrid(int cells) {
    MeshChannels m = NoisyGrid(cells);
    std::vector<std::int32_t> all = std::move(m.subMeshes[0]);
    m.subMeshes.assign(2, {});
    // Dividing by 6 first keeps the cut on a triangle boundary: 3 by 3 cells make 54 indices, cut
    // at 27, between the two triangles of the fifth cell.
    std::size_t half = all.size() / 6 * 3;
    m.subMeshes[0].assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(half));
    m.subMeshes[1].assign(all.begin() + static_cast<std::ptrdiff_t>(half), all.end());
    return m;
}

MeshChannels SkinnedGrid(int cells, int bones) {
    MeshChannels m = NoisyGrid(cells);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const Float3& p = m.vertices[i];
        Sindrel::BoneWeight w;
        // Bones are spread evenly along x, and a vertex blends the two around it. With 4 bones, x
        // = 0.5 gives f = 1.5, so bones 1 and 2 get half each. At x = 1 both slots hold bone 3,
        // with weights 1 and 0.
        float f = p.x * static_cast<float>(bones - 1);
        int b0 = std::min(bones - 1, static_cast<int>(f));
        int b1 = std::min(bones - 1, b0 + 1);
        w.boneIndex[0] = b0;
        w.boneIndex[1] = b1;
        w.weight[1] = f - static_cast<float>(b0);
        w.weight[0] = 1.0f - w.weight[1];
        m.boneWeights.push_back(w);
        m.tangents.push_back({1, 0, 0, 1});
        m.uv2.push_back({p.z, p.x});
        m.colors32.push_back({static_cast<std::uint8_t>(p.x * 255), static_cast<std::uint8_t>(p.z * 255), 128, 255});
    }
    for (int b = 0; b < bones; ++b) {
        Sindrel::Matrix4 bind;
        bind.at(0, 3) = -static_cast<float>(b) / static_cast<float>(std::max(1, bones - 1));
        m.bindPoses.push_back(bind);
    }
    return m;
}

MeshChannels DegenerateGrid(int cells) {
    MeshChannels m = NoisyGrid(cells);
    auto& list = m.subMeshes[0];
    const int n = static_cast<int>(m.vertices.size());
    // The normals were computed before these faces are added, so they match those of the plain
    // grid. The bound keeps i + 2 a valid vertex.
    for (int i = 0; i + 2 < n; i += 7) {
        list.insert(list.end(), {i, i, i + 1});
        list.insert(list.end(), {i + 2, i + 1, i + 2});
        list.insert(list.end(), {i, i, i});
    }
    return m;
}

Float3 BoundsSize(const MeshChannels& mesh) {
    if (mesh.vertices.empty()) return {};
    Float3 lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (const auto& p : mesh.vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return hi - lo;
}

NamedMesh MakeProcedural(const std::string& kind, int vertices) {
    // Inverts (side + 1)^2: 10000 vertices give side 99, hence 100 by 100. Small requests are
    // raised to side 2, yet the name keeps the requested count.
    int side = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(vertices)))) - 1);
    std::string name = kind + "-" + std::to_string(vertices);
    if (kind == "grid") return {name, NoisyGrid(side)};
    if (kind == "sphere") return {name, UvSphere(side, side)};
    // Six grids share the count: 10000 / 6 has a root of about 40.8, so n is 39 and the cube has
    // 9600 vertices.
    if (kind == "cube") return {name, SplitNormalCube(std::max(1, static_cast<int>(std::sqrt(vertices / 6.0)) - 1))};
    if (kind == "cylinder") return {name, OpenCylinder(side, side)};
    if (kind == "torus") return {name, Torus(side, side)};
    if (kind == "submeshes") return {name, TwoSubMeshGrid(side)};
    if (kind == "skinned") return {name, SkinnedGrid(side, 4)};
    if (kind == "degenerate") return {name, DegenerateGrid(side)};
    throw std::invalid_argument("unknown procedural mesh: " + kind);
}

}  // namespace simplify_compare
