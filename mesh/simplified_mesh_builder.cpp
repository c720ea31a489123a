/*
 * Reduces a mesh to a requested vertex count by replaying a collapse order. The constructor
 * validates the order and inverts its permutation into a rank-to-vertex table, which Consolidate
 * needs to resolve the survivor of each removed vertex in one upward pass. Build chooses between
 * plain views of the source and Consolidate, which rewrites and compacts the index lists, numbers
 * the vertices still in use, gathers their attributes and rebuilds the normals. Both paths fill
 * the same view object, whose spans point into the builder's own members.
 * ReferenceConsolidatedIndices derives only the index lists, walking each collapse chain corner by
 * corner.
 */
#include "mesh/simplified_mesh_builder.h"

#include <stdexcept>
#include <string>

namespace Sindrel {

namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

// An empty channel passes because empty means absent. Otherwise the sizes must agree, since
// Scatter indexes the channel by vertex id without a check of its own.
template <typename T>
void CheckChannel(const std::vector<T>& channel, std::size_t n, const char* name) {
    if (!channel.empty() && channel.size() != n)
        throw std::invalid_argument(std::string("mesh channel ") + name + " does not match the vertex count");
}

// The target is sized to the whole source, not to the kept count. Slots the map does not hand out
// keep whatever they held before, so readers must stop at k. With map {1, -1, 0}, from[0] goes to
// slot 1, from[2] to slot 0, and slot 2 is left alone.
template <typename T>
void Scatter(const std::vector<T>& from, std::vector<T>& to, const std::vector<std::int32_t>& map) {
    if (from.empty()) return;
    to.resize(from.size());
    for (std::size_t v = 0; v < map.size(); ++v)
        if (map[v] != -1) to[At(map[v])] = from[v];
}

template <typename T>
std::span<const T> Prefix(const std::vector<T>& from, std::int32_t k) {
    // An absent channel has an empty buffer, so a span of k entries would reach past its data.
    if (from.empty()) return {};
    return {from.data(), At(k)};
}

[[noreturn, gnu::noinline]] void ThrowIndex(std::int32_t index) {
    throw std::out_of_range("mesh index " + std::to_string(index) + " outside the vertex range");
}

// Every corner of every build is checked: the test stays inline and the throw out of the way.
inline void CheckIndex(std::int32_t index, std::int32_t n) {
    // The unsigned casts fold both bounds into one test: -1 turns into 4294967295, which is above
    // every valid n.
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(n)) [[unlikely]]
        ThrowIndex(index);
}

// One corner's literal walk down its collapse chain; false when the face folds up. `a` and
// `b` are the values the walk must not meet.
bool WalkCorner(std::int32_t& x, std::int32_t a, std::int32_t b, const std::vector<std::int32_t>& perm,
                const std::vector<std::int32_t>& map, std::int32_t nVertices) {
    // Ranks fall with each mapping, which is what ends this loop. A corner already ranked below
    // nVertices is neither moved nor compared.
    while (perm[At(x)] >= nVertices) {
        x = map[At(x)];
        if (x == a || x == -1 || x == b) return false;
    }
    return true;
}

// Two final vertices at different positions (ids alone when the order has no positions).
bool Apart(const CollapseOrder& order, std::int32_t a, std::int32_t b) {
    if (order.positionGroup.empty()) return a != b;
    return order.positionGroup[At(a)] != order.positionGroup[At(b)];
}

}  // namespace

SimplifiedMeshBuilder::SimplifiedMeshBuilder(MeshChannels source, CollapseOrder order)
    : source_(std::move(source)), order_(std::move(order)) {
    const std::int32_t n = order_.originalMeshVertexCount;
    // With a negative count there is no order to check, and Build returns nullptr for it.
    if (n < 0) return;
    if (source_.vertices.size() != At(n) || order_.vertexPermutation.size() != At(n) ||
        order_.vertexMapping.size() != At(n))
        throw std::invalid_argument("collapse order does not match the mesh");
    CheckChannel(source_.normals, At(n), "normals");
    CheckChannel(source_.tangents, At(n), "tangents");
    CheckChannel(source_.uv, At(n), "uv");
    CheckChannel(source_.uv2, At(n), "uv2");
    CheckChannel(source_.colors32, At(n), "colors32");
    CheckChannel(source_.boneWeights, At(n), "boneWeights");
    vertexByRank_.assign(At(n), -1);
    for (std::int32_t v = 0; v < n; ++v) {
        std::int32_t r = order_.vertexPermutation[At(v)];
        // n ranks, all within 0 to n - 1 and none seen twice, must fill every slot, so after the
        // loop vertexByRank_ is a complete inverse with no -1 left.
        if (r < 0 || r >= n || vertexByRank_[At(r)] != -1)
            throw std::invalid_argument("collapse order is not a permutation");
        vertexByRank_[At(r)] = v;
    }
    if (!order_.positionGroup.empty() && order_.positionGroup.size() != At(n))
        throw std::invalid_argument("collapse order's position groups do not match the mesh");
    if (!order_.wholeCount.empty() && order_.wholeCount.size() != At(n) + 1)
        throw std::invalid_argument("collapse order's whole counts do not match the mesh");
    // Ranks are compared here, so the permutation has to be checked first. A mapping of -1 ends a
    // chain; a strictly falling rank rules out cycles and vertices mapped to themselves.
    for (std::int32_t v = 0; v < n; ++v) {
        std::int32_t m = order_.vertexMapping[At(v)];
        if (m != -1 && (m < 0 || m >= n || order_.vertexPermutation[At(m)] >= order_.vertexPermutation[At(v)]))
            throw std::invalid_argument("collapse order has a chain that does not end");
    }
}

const MeshView* SimplifiedMeshBuilder::Build(std::int32_t nVertices) {
    const std::int32_t n = order_.originalMeshVertexCount;
    if (nVertices < 3 || n < 0) return nullptr;
    // A request equal to the source's count takes the full copy: with n = 100, 99 consolidates,
    // while 100 and 500 both return the source's own channels and index lists.
    if (n > nVertices) {
        Consolidate(WholeVertexCount(order_, nVertices));
        return &view_;
    }
    view_.fullCopy = true;
    view_.vertices = source_.vertices;
    view_.normals = source_.normals;
    view_.tangents = source_.tangents;
    view_.uv = source_.uv;
    view_.uv2 = source_.uv2;
    view_.colors32 = source_.colors32;
    view_.boneWeights = source_.boneWeights;
    view_.bindPoses = source_.bindPoses;
    view_.subMeshes.clear();
    for (const auto& list : source_.subMeshes) view_.subMeshes.emplace_back(list);
    return &view_;
}

void SimplifiedMeshBuilder::Consolidate(std::int32_t nVertices) {
    const std::int32_t n = order_.originalMeshVertexCount;
    const auto& perm = order_.vertexPermutation;
    const auto& map = order_.vertexMapping;

    // Maps a source vertex to its new slot. It is reset on every build, because a slot left from
    // another count would pass for one already handed out.
    vertexMap_.assign(At(n), -1);
    // Final survivor of every removed vertex at this count: each mapping goes to a lower rank,
    // so walking the ranks upwards sees every target before its sources.
    survivor_.resize(At(n));
    for (std::int32_t r = nVertices; r < n; ++r) {
        std::int32_t x = vertexByRank_[At(r)];
        std::int32_t m = map[At(x)];
        // With nVertices = 4, let vertex 7 at rank 5 map to vertex 2 at rank 3: its survivor is 2.
        // Vertex 9 at rank 6 maps to 7, which is itself removed, so it copies 7's entry and also
        // gets 2. A chain ending in -1 passes the -1 on in the same way.
        survivor_[At(x)] = m == -1 ? -1 : (perm[At(m)] < nVertices ? m : survivor_[At(m)]);
    }
    // The rank test must come first: entries of kept vertices are not written in this build and
    // may hold values from an earlier one.
    auto finalOf = [&](std::int32_t x) { return perm[At(x)] < nVertices ? x : survivor_[At(x)]; };

    // Slots are given out at a vertex's first use by a kept face, so k ends as the number of
    // vertices still referenced, which can be below nVertices.
    std::int32_t k = 0;
    subMeshes_.resize(source_.subMeshes.size());
    triangleCount_.assign(source_.subMeshes.size(), 0);
    for (std::size_t s = 0; s < source_.subMeshes.size(); ++s) {
        const auto& src = source_.subMeshes[s];
        auto& list = subMeshes_[s];
        list.assign(src.begin(), src.end());
        // Indices after the last full triple are left out: 8 indices give faceEnd = 6, and the
        // last two never reach the view.
        const std::size_t faceEnd = list.size() / 3 * 3;
        for (std::size_t i = 0; i < faceEnd; i += 3) {
            std::int32_t a = list[i], b = list[i + 1], c = list[i + 2];
            CheckIndex(a, n);
            CheckIndex(b, n);
            CheckIndex(c, n);
            // The chain walk folds a face exactly when a final vertex is missing or two finals
            // coincide; a face whose finals share a position has no area and goes too.
            const std::int32_t A = finalOf(a), B = finalOf(b), C = finalOf(c);
            // The -1 tests stand before Apart, which uses the ids as array indices.
            const bool kept =
                A != -1 && B != -1 && C != -1 && Apart(order_, A, B) && Apart(order_, B, C) && Apart(order_, A, C);
            if (kept) {
                std::int32_t finals[3] = {A, B, C};
                for (int corner = 0; corner < 3; ++corner) {
                    std::int32_t& slot = vertexMap_[At(finals[corner])];
                    if (slot == -1) slot = k++;
                    list[i + At(corner)] = slot;
                }
            } else {
                // Kept faces hold slots of 0 or more, so -1 marks a hole without doubt, and
                // dropped() can read the first corner alone.
                list[i] = list[i + 1] = list[i + 2] = -1;
            }
        }
        // Compaction: faces from the end fill the earliest holes.
        std::int64_t faces = static_cast<std::int64_t>(faceEnd / 3);
        // With faces K0 - K2 - K4, where - is a hole, K4 moves into position 1, back then skips
        // the hole at 3 and meets front at 2, leaving K0 K4 K2. An empty list starts with back =
        // -1 and skips the loop.
        std::int64_t front = 0, back = faces - 1;
        auto dropped = [&](std::int64_t f) { return list[At(static_cast<std::int32_t>(f * 3))] == -1; };
        while (front < back) {
            if (dropped(back)) {
                --back;
                continue;
            }
            while (front < back && !dropped(front)) ++front;
            // When front has reached back, no hole is left before it. Moving the face onto itself
            // would then wipe it with the -1 written afterwards.
            if (front < back) {
                for (int corner = 0; corner < 3; ++corner) {
                    list[At(static_cast<std::int32_t>(front * 3 + corner))] =
                        list[At(static_cast<std::int32_t>(back * 3 + corner))];
                    list[At(static_cast<std::int32_t>(back * 3 + corner))] = -1;
                }
                ++front;
                --back;
            }
        }
        std::int32_t valid = 0;
        while (valid < static_cast<std::int32_t>(faces) && !dropped(valid)) ++valid;
        // Despite its name this holds a number of indices, three per face, which is the unit the
        // normal loop and the submesh spans use.
        triangleCount_[s] = valid * 3;
    }

    // Survivors' attributes move to their new numbers. Only the first k slots are handed out,
    // so a scatter from the kept copies gives the same result as moving in place.
    Scatter(source_.vertices, vertices_, vertexMap_);
    Scatter(source_.normals, normalsIn_, vertexMap_);
    Scatter(source_.tangents, tangentsIn_, vertexMap_);
    Scatter(source_.uv, texCoord1In_, vertexMap_);
    Scatter(source_.uv2, texCoord2In_, vertexMap_);
    Scatter(source_.colors32, colors32In_, vertexMap_);
    Scatter(source_.boneWeights, boneWeights_, vertexMap_);

    // New normals are a tenth of the source normal plus the cross products of the adjoining faces.
    // A cross product's length is twice the triangle's area, so large faces weigh more: a right
    // triangle with legs of 1 adds a vector of length 1 against 0.1 from a unit source normal.
    if (!source_.normals.empty()) {
        // The scatter has just rewritten these k slots from the source, so the scaling does not
        // build up over repeated builds.
        for (std::int32_t v = 0; v < k; ++v) normalsIn_[At(v)] = normalsIn_[At(v)] * 0.1f;
        for (std::size_t s = 0; s < subMeshes_.size(); ++s) {
            const auto& list = subMeshes_[s];
            for (std::int32_t i = 0; i < triangleCount_[s]; i += 3) {
                std::int32_t ia = list[At(i)], ib = list[At(i + 1)], ic = list[At(i + 2)];
                Float3 pa = vertices_[At(ia)], pb = vertices_[At(ib)], pc = vertices_[At(ic)];
                Float3 face = Cross(pb - pa, pc - pb);
                normalsIn_[At(ia)] = normalsIn_[At(ia)] + face;
                normalsIn_[At(ib)] = normalsIn_[At(ib)] + face;
                normalsIn_[At(ic)] = normalsIn_[At(ic)] + face;
            }
        }
        for (std::int32_t v = 0; v < k; ++v) {
            Float3& nrm = normalsIn_[At(v)];
            float len = Length(nrm);
            // Opposing faces can cancel out. A sum of length 1e-5 or less becomes a default Float3
            // instead of being divided by nearly zero.
            nrm = len > 1e-5f ? Float3{nrm.x / len, nrm.y / len, nrm.z / len} : Float3{};
        }
    }

    view_.fullCopy = false;
    view_.vertices = Prefix(vertices_, k);
    view_.normals = Prefix(normalsIn_, k);
    view_.tangents = Prefix(tangentsIn_, k);
    view_.uv = Prefix(texCoord1In_, k);
    view_.uv2 = Prefix(texCoord2In_, k);
    view_.colors32 = Prefix(colors32In_, k);
    view_.boneWeights = Prefix(boneWeights_, k);
    view_.bindPoses =
        source_.boneWeights.empty() ? std::span<const Matrix4>{} : std::span<const Matrix4>(source_.bindPoses);
    view_.subMeshes.clear();
    // The lists keep their full length, with holes and leftover indices at the end; the spans stop
    // at the last valid index.
    for (std::size_t s = 0; s < subMeshes_.size(); ++s)
        view_.subMeshes.emplace_back(subMeshes_[s].data(), At(triangleCount_[s]));
}

// Slots are numbered by first use in the same submesh and corner order as in Consolidate, so the
// lists can be compared directly. At or above the source's count Build returns the source lists
// unchanged, while this function still renumbers them.
std::vector<std::vector<std::int32_t>> ReferenceConsolidatedIndices(const MeshChannels& source,
                                                                    const CollapseOrder& order, std::int32_t nVertices,
                                                                    std::int32_t* survivingVertexCount) {
    nVertices = WholeVertexCount(order, nVertices);
    const auto& perm = order.vertexPermutation;
    const auto& map = order.vertexMapping;
    std::vector<std::int32_t> vertexMap(perm.size(), -1);
    std::int32_t k = 0;
    std::vector<std::vector<std::int32_t>> out;
    for (const auto& src : source.subMeshes) {
        std::vector<std::int32_t> list = src;
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            std::int32_t a = list[i], b = list[i + 1], c = list[i + 2];
            std::int32_t A = a, B = b, C = c;
            // The order matters: A is walked against the original b and c, B against the finished
            // A and the original c, and C against both finished corners.
            bool kept = WalkCorner(A, c, b, perm, map, nVertices) && WalkCorner(B, c, A, perm, map, nVertices) &&
                        WalkCorner(C, A, B, perm, map, nVertices) && Apart(order, A, B) && Apart(order, B, C) &&
                        Apart(order, A, C);
            if (kept) {
                std::int32_t finals[3] = {A, B, C};
                for (int corner = 0; corner < 3; ++corner) {
                    if (vertexMap[At(finals[corner])] == -1) vertexMap[At(finals[corner])] = k++;
                    list[i + At(corner)] = vertexMap[At(finals[corner])];
                }
            } else {
                list[i] = list[i + 1] = list[i + 2] = -1;
            }
        }
        std::size_t faces = list.size() / 3;
        std::size_t front = 0;
        // The counters are unsigned, so faces - 1 would wrap to a huge value for an empty list.
        std::size_t back = faces == 0 ? 0 : faces - 1;
        auto dropped = [&](std::size_t f) { return list[f * 3] == -1; };
        while (faces > 0 && front < back) {
            if (dropped(back)) {
                --back;
                continue;
            }
            while (front < back && !dropped(front)) ++front;
            if (front < back) {
                for (int corner = 0; corner < 3; ++corner) {
                    list[front * 3 + At(corner)] = list[back * 3 + At(corner)];
                    list[back * 3 + At(corner)] = -1;
                }
                ++front;
                --back;
            }
        }
        std::size_t valid = 0;
        while (valid < faces && !dropped(valid)) ++valid;
        // Cuts off the holes and any indices after the last full triple, so the returned list
        // holds kept faces only.
        list.resize(valid * 3);
        out.push_back(std::move(list));
    }
    if (survivingVertexCount) *survivingVertexCount = k;
    return out;
}

}  // namespace Sindrel
