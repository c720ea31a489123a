#include "mesh/collapse_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/jobs/job_system.h"
#include "engine/jobs/native_array.h"
#include "mesh/coincident_vertices.h"
#include "mesh/collapse_analysis.h"
#include "mesh/cost_job.h"
#include "mesh/lane_masks.h"

namespace Sindrel {

namespace {

constexpr float kSmallestPositive = std::numeric_limits<float>::denorm_min();

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

float RelevanceBias(Float3 worldPosition, std::span<const Matrix4> inverseSpheres,
                    std::span<const StructRelevanceSphere> spheres) {
    float bias = 0.0f;
    for (std::size_t j = 0; j < spheres.size(); ++j) {
        Float3 local = inverseSpheres[j].MultiplyPoint3x4(worldPosition);
        if (Length(local) <= 0.5f) bias = spheres[j].Relevance;
    }
    return bias;
}

CollapseAnalysis::CollapseAnalysis(const AnalysisInput& input) : input_(input) {
    n_ = static_cast<std::int32_t>(input.positions.size());
    if (input.normals.size() < input.positions.size())
        throw std::invalid_argument("mesh normals are fewer than its vertices");
    if (input.uv.size() < input.positions.size()) throw std::invalid_argument("mesh UVs are fewer than its vertices");
    if (!input.spheres.empty() && input.worldPositions.size() < input.positions.size())
        throw std::invalid_argument("world positions are fewer than the vertices");
    for (const auto& list : input.subMeshes)
        for (std::int32_t index : list)
            if (index < 0 || index >= n_)
                throw std::out_of_range("mesh index " + std::to_string(index) + " outside the vertex range");
    meshSize_ = std::max(std::max(input.boundsSize.x, input.boundsSize.y), input.boundsSize.z);
    // An infinite or negative size would make every pair of vertices coincide.
    if (std::isinf(meshSize_) || meshSize_ < 0.0f) throw std::invalid_argument("mesh bounds are not finite");

    order_.originalMeshVertexCount = n_;
    order_.originalMeshSize = meshSize_;
    order_.vertexPermutation.assign(At(n_), -1);
    order_.vertexMapping.assign(At(n_), -1);
    state_.resize(At(n_));
    heapSlot_.assign(At(n_), 0);
    for (std::int32_t i = 0; i < n_; ++i) state_[At(i)].position = input.positions[At(i)];
    lists_.resize(At(n_));
    candidates_.resize(At(n_));
    candidatesValid_.assign(At(n_), 0);
    neighborSlot_.assign(At(n_), NeighborSlot{});

    if (!input.spheres.empty()) {
        std::vector<Matrix4> inverse;
        for (const auto& s : input.spheres) inverse.push_back(s.Transformation.Inverse());
        for (std::int32_t i = 0; i < n_; ++i)
            state_[At(i)].bias = RelevanceBias(input.worldPositions[At(i)], inverse, input.spheres);
    }
}

void CollapseAnalysis::BuildGraph() {
    // Coincident vertices form one group, named by its lowest id.
    CoincidentLinks links = LinkCoincidentVertices(input_.positions, meshSize_);
    group_.resize(At(n_));
    for (std::int32_t i = 0; i < n_; ++i) group_[At(i)] = i;
    auto root = [&](std::int32_t v) {
        while (group_[At(v)] != v) v = group_[At(v)] = group_[At(group_[At(v)])];
        return v;
    };
    for (std::int32_t i = 0; i < n_; ++i)
        for (std::int32_t j : links.Of(i)) {
            std::int32_t a = root(i), b = root(j);
            if (a != b) group_[At(std::max(a, b))] = std::min(a, b);
        }
    for (std::int32_t i = 0; i < n_; ++i) group_[At(i)] = root(i);

    // A face takes part only when its corners lie at three positions. Vertices that such a
    // face uses join their position's node; any other vertex is a node of its own.
    auto attached = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        std::int32_t ga = group_[At(a)], gb = group_[At(b)], gc = group_[At(c)];
        return ga != gb && gb != gc && ga != gc;
    };
    std::vector<char> used(At(n_), 0);
    for (const auto& list : input_.subMeshes)
        for (std::size_t i = 0; i + 2 < list.size(); i += 3)
            if (attached(list[i], list[i + 1], list[i + 2]))
                used[At(list[i])] = used[At(list[i + 1])] = used[At(list[i + 2])] = 1;
    node_.assign(At(n_), -1);
    members_.resize(At(n_));
    memberFaces_.assign(At(n_), 0);
    unitStart_.assign(At(n_), 0);
    std::vector<std::int32_t> nodeOfGroup(At(n_), -1);
    for (std::int32_t v = 0; v < n_; ++v) {
        std::int32_t& first = nodeOfGroup[At(group_[At(v)])];
        if (used[At(v)] && first == -1) first = v;
        node_[At(v)] = used[At(v)] ? first : v;
        members_[At(node_[At(v)])].push_back(v);
        ++state_[At(node_[At(v)])].memberCount;
    }

    std::size_t faceCount = 0;
    for (const auto& list : input_.subMeshes) faceCount += list.size() / 3;
    triangles_.reserve(faceCount);
    shapes_.reserve(faceCount);
    for (std::size_t s = 0; s < input_.subMeshes.size(); ++s) {
        const auto& list = input_.subMeshes[s];
        for (std::size_t i = 0; i + 2 < list.size(); i += 3)
            AddFace(static_cast<std::int32_t>(s), list[i], list[i + 1], list[i + 2],
                    attached(list[i], list[i + 1], list[i + 2]));
    }
}

void CollapseAnalysis::AddFace(std::int32_t subMesh, std::int32_t a, std::int32_t b, std::int32_t c, bool attach) {
    Triangle t;
    FaceShape shape;
    const std::int32_t corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        t._corners[k] = corners[k];
        shape._indices[k] = node_[At(corners[k])];
    }
    t._subMeshIndex = subMesh;
    shape._normal = FaceNormal(state_[At(a)].position, state_[At(b)].position, state_[At(c)].position);
    std::int32_t f = static_cast<std::int32_t>(triangles_.size());
    t.attached = attach;
    if (t.attached) {
        for (int k = 0; k < 3; ++k) {
            std::int32_t corner = shape._indices[k];
            t._faceIndex[k] = lists_[At(corner)].faces.size();
            lists_[At(corner)].faces.push_back(f);
            ++memberFaces_[At(t._corners[k])];
            for (int o = 0; o < 3; ++o)
                if (o != k) lists_[At(corner)].neighbors.AddUnique(shape._indices[o]);
        }
    }
    triangles_.push_back(t);
    shapes_.push_back(shape);
}

bool CollapseAnalysis::IsBorder(std::int32_t v) const {
    for (std::int32_t m : lists_[At(v)].neighbors) {
        int count = 0;
        for (std::int32_t f : lists_[At(v)].faces)
            if (shapes_[At(f)].HasVertex(m)) ++count;
        if (count == 1) return true;
    }
    return false;
}

void CollapseAnalysis::ComputeInitialCosts() {
    using engine::Allocator;
    using engine::NativeArray;
    // Flat records: one id buffer for every vertex's neighbours and one for its faces.
    NativeArray<std::int32_t> triangleIds(triangles_.size() * 3, Allocator::TempJob);
    NativeArray<StructTriangle> triangles(triangles_.size(), Allocator::TempJob);
    // Face records are plain copies, cheaper here than a job's start.
    for (std::size_t f = 0; f < triangles_.size(); ++f) {
        for (int k = 0; k < 3; ++k) triangleIds[f * 3 + At(k)] = shapes_[f]._indices[k];
        triangles[f] = {triangleIds.data() + f * 3, shapes_[f]._normal, static_cast<std::int32_t>(f)};
    }
    std::vector<std::size_t> neighborStart(At(n_) + 1, 0), faceStart(At(n_) + 1, 0);
    for (std::int32_t i = 0; i < n_; ++i) {
        neighborStart[At(i) + 1] = neighborStart[At(i)] + At(lists_[At(i)].neighbors.size());
        faceStart[At(i) + 1] = faceStart[At(i)] + At(lists_[At(i)].faces.size());
    }
    NativeArray<std::int32_t> neighborIds(neighborStart.back(), Allocator::TempJob);
    NativeArray<std::int32_t> faceIds(faceStart.back(), Allocator::TempJob);
    NativeArray<StructVertex> vertices(At(n_), Allocator::TempJob);
    const BorderFlagJob border{vertices.AsSpan(), triangles.AsSpan()};
    // Vertex records in parallel: every index writes only its own slots.
    engine::JobSystem::ScheduleParallelFor(n_, 1024, [&](int i) {
        StructVertex& sv = vertices[At(i)];
        sv.Position = state_[At(i)].position;
        if (!input_.worldPositions.empty()) sv.PositionWorld = input_.worldPositions[At(i)];
        sv.ID = i;
        sv.NeighborCount = lists_[At(i)].neighbors.size();
        sv.Neighbors = sv.NeighborCount ? neighborIds.data() + neighborStart[At(i)] : nullptr;
        std::copy(lists_[At(i)].neighbors.begin(), lists_[At(i)].neighbors.end(),
                  neighborIds.data() + neighborStart[At(i)]);
        sv.FaceCount = lists_[At(i)].faces.size();
        sv.Faces = sv.FaceCount ? faceIds.data() + faceStart[At(i)] : nullptr;
        std::copy(lists_[At(i)].faces.begin(), lists_[At(i)].faces.end(), faceIds.data() + faceStart[At(i)]);
        // Its border flag, before any cost is taken: it reads only this record and the faces'.
        border.Execute(i);
    }).Complete();
    NativeArray<StructRelevanceSphere> spheres(input_.spheres, Allocator::TempJob);
    NativeArray<Matrix4> inverseSpheres(input_.spheres.size(), Allocator::TempJob);
    for (std::size_t j = 0; j < input_.spheres.size(); ++j)
        inverseSpheres[j] = input_.spheres[j].Transformation.Inverse();
    std::vector<float> costs(At(n_));
    std::vector<std::int32_t> collapses(At(n_));
    for (std::int32_t i = 0; i < n_; ++i) {
        costs[At(i)] = state_[At(i)].cost;
        collapses[At(i)] = state_[At(i)].target;
    }
    NativeArray<float> result(costs, Allocator::TempJob);
    NativeArray<std::int32_t> collapse(collapses, Allocator::TempJob);

    ComputeCostJob job;
    job.Vertices = vertices.AsSpan();
    job.Triangles = triangles.AsSpan();
    job.Spheres = spheres.AsSpan();
    job.InverseSpheres = inverseSpheres.AsSpan();
    job.Result = result.AsSpan();
    job.Collapse = collapse.AsSpan();
    job.UseEdgeLength = input_.options.useEdgeLength;
    job.UseCurvature = input_.options.useCurvature;
    job.BorderCurvature = input_.options.borderCurvature;
    job.OriginalMeshSize = meshSize_;
    engine::ScheduleParallelFor(job, n_, 1).Complete();

    result.CopyTo(costs);
    collapse.CopyTo(collapses);
    for (std::int32_t i = 0; i < n_; ++i) {
        state_[At(i)].cost = costs[At(i)];
        state_[At(i)].target = collapses[At(i)];
    }
    // Nodes holding a seam add what crossing it costs, which the flat records do not carry.
    for (std::int32_t v = 0; v < n_; ++v)
        if (node_[At(v)] == v && state_[At(v)].memberCount > 1) ComputeEdgeCostAtVertex(v);
}

void CollapseAnalysis::GatherFaces(std::int32_t u) {
    const SmallIntList& faces = lists_[At(u)].faces;
    scratchFaces_.resize(At(faces.size()));
    FaceRecord* out = scratchFaces_.data();
    for (std::int32_t f : faces) {
        const FaceShape& t = shapes_[At(f)];
        *out++ = {{t._indices[0], t._indices[1], t._indices[2]}, t._normal, f};
    }
}

bool CollapseAnalysis::GatheredIsBorder(std::int32_t u) const {
    for (std::int32_t m : lists_[At(u)].neighbors) {
        int count = 0;
        for (const FaceRecord& f : scratchFaces_)
            if (f.indices[0] == m || f.indices[1] == m || f.indices[2] == m) ++count;
        if (count == 1) return true;
    }
    return false;
}

float CollapseAnalysis::GatheredEdgeCost(std::int32_t u, std::int32_t v, float relevanceBias, bool border) {
    const SimplifierOptions& o = input_.options;
    float length = 1.0f;
    if (o.useEdgeLength) {
        length = Distance(state_[At(v)].position, state_[At(u)].position) / meshSize_;
        if (length < kSmallestPositive) return SeamCost(u, v);
    }
    scratchSides_.clear();
    for (const FaceRecord& f : scratchFaces_)
        if (f.indices[0] == v || f.indices[1] == v || f.indices[2] == v) scratchSides_.push_back(f.normal);
    float curvature = 0.001f;
    if (o.useCurvature && !scratchFaces_.empty()) {
        for (const FaceRecord& f : scratchFaces_) {
            float m = 1.0f;
            for (const Float3& side : scratchSides_) {
                float d = (1.0f - Dot(f.normal, side)) * 0.5f;
                m = m < d ? m : d;
            }
            curvature = curvature > m ? curvature : m;
        }
    }
    if (border && scratchSides_.size() >= 2) curvature = 1.0f;
    if (border && o.borderCurvature > 1.0f) curvature = o.borderCurvature;
    return length * (curvature + relevanceBias);
}

float CollapseAnalysis::ComputeEdgeCollapseCost(std::int32_t u, std::int32_t v, float relevanceBias) {
    GatherFaces(u);
    float c = GatheredEdgeCost(u, v, relevanceBias, GatheredIsBorder(u));
    if (state_[At(u)].memberCount > 1) c += SeamTerm(u, v);
    return c;
}

// Curvature input of one candidate from v's current faces: its side faces and, over all of
// v's faces f, the largest min(1, min over sides s of (1 - n_f . n_s) / 2).
void CollapseAnalysis::MeasureCandidate(Candidate& e) const {
    e.sideCount = 0;
    Float3 sideNormal[2];
    for (const FaceRecord& f : scratchFaces_)
        if (f.Has(e.id)) {
            if (e.sideCount < 2) {
                e.sides[e.sideCount] = f.id;
                sideNormal[e.sideCount] = f.normal;
            }
            ++e.sideCount;
        }
    e.curvature = -INFINITY;
    e.steepest = -1;
    if (!input_.options.useCurvature) return;
    for (const FaceRecord& f : scratchFaces_) {
        float mf = 1.0f;
        if (e.sideCount <= 2) {
            for (std::int32_t k = 0; k < e.sideCount; ++k) {
                float d = (1.0f - Dot(f.normal, sideNormal[k])) * 0.5f;
                mf = mf < d ? mf : d;
            }
        } else {
            for (const FaceRecord& g : scratchFaces_)
                if (g.Has(e.id)) {
                    float d = (1.0f - Dot(f.normal, g.normal)) * 0.5f;
                    mf = mf < d ? mf : d;
                }
        }
        if (mf > e.curvature) {
            e.curvature = mf;
            e.steepest = f.id;
        }
    }
}

void CollapseAnalysis::ChooseTarget(std::int32_t v, std::span<const Candidate> candidates) {
    CostContext k;
    k.bias = state_[At(v)].bias;
    k.curvatureTerm = input_.options.useCurvature && !lists_[At(v)].faces.empty();
    k.seamNode = state_[At(v)].memberCount > 1;
    for (const Candidate& e : candidates) k.border = k.border || e.sideCount == 1;
    if (k.seamNode) {
        // The members that follow the seam to each candidate are the corners of its side faces.
        seamIds_.clear();
        seamStart_.assign(1, 0);
        seamMembers_.clear();
        for (const Candidate& e : candidates) {
            seamIds_.push_back(e.id);
            if (e.sideCount <= 2) {
                for (std::int32_t s = 0; s < e.sideCount; ++s) seamMembers_.push_back(CornerMember(e.sides[s], v));
            } else {
                for (std::int32_t f : lists_[At(v)].faces)
                    if (shapes_[At(f)].HasVertex(e.id)) seamMembers_.push_back(CornerMember(f, v));
            }
            seamStart_.push_back(static_cast<std::int32_t>(seamMembers_.size()));
        }
        seamTerms_.resize(candidates.size());
        SeamTerms(v, seamIds_, seamStart_, seamMembers_, seamTerms_.data());
    }
    const Float3 pv = state_[At(v)].position;
    std::int32_t target = -1;
    float lowest = MAX_VERTEX_COLLAPSE_COST;
    for (std::size_t j = 0; j < candidates.size(); ++j) {
        const Candidate& e = candidates[j];
        const float c = CandidateCost(v, pv, e.id, e.curvature, e.sideCount, k, k.seamNode ? seamTerms_[j] : 0.0f);
        if (target == -1 || c < lowest) {
            target = e.id;
            lowest = c;
        }
    }
    state_[At(v)].target = target;
    state_[At(v)].cost = lowest;
}

void CollapseAnalysis::ComputeEdgeCostAtVertex(std::int32_t v) {
    const SmallIntList& nb = lists_[At(v)].neighbors;
    std::vector<Candidate>& kept = candidates_[At(v)];
    if (candidatesValid_[At(v)]) kept.clear();
    candidatesValid_[At(v)] = 0;
    if (nb.empty()) {
        state_[At(v)].target = -1;
        state_[At(v)].cost = -0.01f;
        return;
    }
    // Faces and their pairwise curvature terms do not change while one vertex is costed, so
    // they are gathered once; each candidate then reads its side faces' columns.
    const SmallIntList& faces = lists_[At(v)].faces;
    const std::size_t faceCount = At(faces.size());
    const std::size_t nbCount = At(nb.size());
#if defined(__SSE2__)
    if (nbCount <= kSearchedNeighborsUpTo && faceCount <= kSmallFaces) {
        CostSmallVertex(v);
        return;
    }
#endif
    // Rows of the pair table are padded to whole groups of four, and to two groups at least,
    // so that the common small vertex always takes the same number of steps.
    const std::size_t stride = std::max<std::size_t>(8, (faceCount + 3) & ~std::size_t{3});
    // Normals by component, each array with room for two groups of padding past the faces.
    const std::size_t normalsCap = stride + 8;
    if (scratchNormals_.size() < 3 * normalsCap) scratchNormals_.resize(3 * normalsCap);
    float* const nx = scratchNormals_.data();
    float* const ny = nx + normalsCap;
    float* const nz = ny + normalsCap;
    // Side faces of every candidate, in v's face order: each face files itself under its two
    // other corners, which are always among v's neighbours.
    // One column more than there are neighbours: v's own corner files there and is ignored.
    if (scratchSideCounts_.size() < std::max(nbCount, kSearchedNeighborsUpTo) + 1)
        scratchSideCounts_.resize(std::max(nbCount, kSearchedNeighborsUpTo) + 1);
    // The spare column has room for all three corners of every face.
    if (scratchSideFaces_.size() < (nbCount + 3) * faceCount) scratchSideFaces_.resize((nbCount + 3) * faceCount);
    scratchFaces_.resize(faceCount);
    std::int32_t* sideCounts = scratchSideCounts_.data();
    std::int32_t* const sideFaces = scratchSideFaces_.data();
    const std::int32_t* nbBegin = nb.begin();
    auto file = [&](std::size_t j, std::size_t f) {
        sideFaces[j * faceCount + At(sideCounts[j]++)] = static_cast<std::int32_t>(f);
    };
#if defined(__SSE2__)
    if (nbCount <= kSearchedNeighborsUpTo) {
        // One pass over the faces gathers them, splits their normals by component and files
        // them under their corners. A short neighbour list is searched where it lies, four ids
        // per comparison; the padding holds -1, which no corner is. A corner that is v or no
        // neighbour files into the spare column, so the pass takes no branch on the ids.
        std::fill_n(sideCounts, kSearchedNeighborsUpTo + 1, 0);
        alignas(16) std::int32_t padded[kSearchedNeighborsUpTo];
        std::copy(nbBegin, nbBegin + nbCount, padded);
        std::fill(padded + nbCount, padded + kSearchedNeighborsUpTo, -1);
        const __m128i g0 = _mm_load_si128(reinterpret_cast<const __m128i*>(padded));
        const __m128i g1 = _mm_load_si128(reinterpret_cast<const __m128i*>(padded + 4));
        const __m128i g2 = _mm_load_si128(reinterpret_cast<const __m128i*>(padded + 8));
        const __m128i g3 = _mm_load_si128(reinterpret_cast<const __m128i*>(padded + 12));
        const unsigned spare = 1u << nbCount;
        auto column = [&](std::int32_t x) {
            const __m128i key = _mm_set1_epi32(x);
            auto bits = [&](__m128i g) {
                return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(key, g))));
            };
            unsigned hit = bits(g0) | bits(g1) << 4 | bits(g2) << 8 | bits(g3) << 12;
            hit &= x == v ? 0u : ~0u;
            return At(__builtin_ctz(hit | spare));
        };
        FaceRecord* const records = scratchFaces_.data();
        const std::int32_t* const faceIds = faces.begin();
        for (std::size_t f = 0; f < faceCount; ++f) {
            const std::int32_t id = faceIds[f];
            const FaceShape& t = shapes_[At(id)];
            records[f] = {{t._indices[0], t._indices[1], t._indices[2]}, t._normal, id};
            nx[f] = t._normal.x;
            ny[f] = t._normal.y;
            nz[f] = t._normal.z;
            file(column(t._indices[0]), f);
            file(column(t._indices[1]), f);
            file(column(t._indices[2]), f);
        }
    } else
#endif
    {
        GatherFaces(v);
        std::fill(sideCounts, sideCounts + nbCount + 1, 0);
        for (std::size_t f = 0; f < faceCount; ++f) {
            nx[f] = scratchFaces_[f].normal.x;
            ny[f] = scratchFaces_[f].normal.y;
            nz[f] = scratchFaces_[f].normal.z;
        }
        // Each neighbour's slot in nb, stamped for this call so stale slots of earlier calls never match.
        if (++slotStamp_ == 0) {
            std::fill(neighborSlot_.begin(), neighborSlot_.end(), NeighborSlot{});
            slotStamp_ = 1;
        }
        const std::uint32_t stamp = slotStamp_;
        for (std::size_t j = 0; j < nbCount; ++j) neighborSlot_[At(nbBegin[j])] = {stamp, static_cast<std::int32_t>(j)};
        neighborSlot_[At(v)] = {stamp, static_cast<std::int32_t>(nbCount)};
        for (std::size_t f = 0; f < faceCount; ++f) {
            const FaceRecord& r = scratchFaces_[f];
            for (int c = 0; c < 3; ++c) {
                const NeighborSlot slot = neighborSlot_[At(r.indices[c])];
                if (slot.stamp == stamp) file(At(slot.index), f);
            }
        }
    }
    // Padding normals are zero; the terms they give are never read or are masked off.
    std::fill_n(nx + faceCount, 8, 0.0f);
    std::fill_n(ny + faceCount, 8, 0.0f);
    std::fill_n(nz + faceCount, 8, 0.0f);
    CostContext k;
    for (std::size_t j = 0; j < nbCount; ++j) k.border = k.border || sideCounts[j] == 1;
    k.curvatureTerm = input_.options.useCurvature && faceCount > 0;
    k.bias = state_[At(v)].bias;
    k.seamNode = state_[At(v)].memberCount > 1;
    if (k.curvatureTerm) {
        if (scratchPairs_.size() < faceCount * stride) scratchPairs_.resize(faceCount * stride);
#if defined(__SSE2__)
        // A row four faces at a time, with the same operations in the same order as Dot.
        const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
        for (std::size_t f = 0; f < faceCount; ++f) {
            const __m128 fx = _mm_set1_ps(nx[f]), fy = _mm_set1_ps(ny[f]), fz = _mm_set1_ps(nz[f]);
            float* const row = scratchPairs_.data() + f * stride;
            for (std::size_t g = 0; g < stride; g += 4) {
                const __m128 dot =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, _mm_loadu_ps(nx + g)), _mm_mul_ps(fy, _mm_loadu_ps(ny + g))),
                               _mm_mul_ps(fz, _mm_loadu_ps(nz + g)));
                _mm_storeu_ps(row + g, _mm_mul_ps(_mm_sub_ps(one, dot), half));
            }
        }
#else
        for (std::size_t f = 0; f < faceCount; ++f)
            for (std::size_t g = 0; g < faceCount; ++g)
                scratchPairs_[f * stride + g] = (1.0f - Dot(scratchFaces_[f].normal, scratchFaces_[g].normal)) * 0.5f;
#endif
    }
    if (k.seamNode) {
        // The members that follow the seam to each candidate are the corners of its side faces.
        seamStart_.assign(1, 0);
        seamMembers_.clear();
        for (std::size_t j = 0; j < nbCount; ++j) {
            const std::int32_t* sides = scratchSideFaces_.data() + j * faceCount;
            for (std::int32_t s = 0; s < sideCounts[j]; ++s)
                seamMembers_.push_back(CornerMember(scratchFaces_[At(sides[s])].id, v));
            seamStart_.push_back(static_cast<std::int32_t>(seamMembers_.size()));
        }
        seamTerms_.resize(nbCount);
        SeamTerms(v, {nb.begin(), nbCount}, seamStart_, seamMembers_, seamTerms_.data());
    }
    // Only busy vertices keep what they measured: there a collapse changes few of many candidates.
    const bool keep = nb.size() >= kKeptCandidatesFrom;
    if (keep) kept.resize(nbCount);
    const Float3 pv = state_[At(v)].position;
    std::int32_t target = -1;
    float lowest = MAX_VERTEX_COLLAPSE_COST;
    for (std::size_t j = 0; j < nbCount; ++j) {
        const std::int32_t m = nb[static_cast<std::int32_t>(j)];
        const std::int32_t* sides = scratchSideFaces_.data() + j * faceCount;
        const std::int32_t sideCount = sideCounts[j];
        float raw = -INFINITY;
        std::int32_t steepest = -1;
        if (k.curvatureTerm && sideCount == 2) {
            // An inner edge, by far the most common: the two side columns, read as rows (the
            // table is symmetric), in the same order of operations as the general case.
            const float* d0 = scratchPairs_.data() + At(sides[0]) * stride;
            const float* d1 = scratchPairs_.data() + At(sides[1]) * stride;
            if (keep) {
                for (std::size_t f = 0; f < faceCount; ++f) {
                    float mf = 1.0f;
                    mf = mf < d0[f] ? mf : d0[f];
                    mf = mf < d1[f] ? mf : d1[f];
                    if (mf > raw) {
                        raw = mf;
                        steepest = static_cast<std::int32_t>(f);
                    }
                }
            } else {
#if defined(__SSE2__)
                // Four faces at a time: min and max here pick as the plain loop's comparisons do,
                // and the largest of the lanes is the largest of all, whatever the order. Lanes
                // past the last face take -inf, which no maximum keeps.
                const __m128 one = _mm_set1_ps(1.0f), none = _mm_set1_ps(-INFINITY);
                __m128 lanes = none;
                for (std::size_t f = 0; f < stride; f += 4) {
                    __m128 mf = _mm_min_ps(one, _mm_loadu_ps(d0 + f));
                    mf = _mm_min_ps(mf, _mm_loadu_ps(d1 + f));
                    const __m128 valid = FirstLanes(faceCount > f ? faceCount - f : 0);
                    mf = _mm_or_ps(_mm_and_ps(valid, mf), _mm_andnot_ps(valid, none));
                    lanes = _mm_max_ps(mf, lanes);
                }
                lanes = _mm_max_ps(lanes, _mm_movehl_ps(lanes, lanes));
                lanes = _mm_max_ps(lanes, _mm_shuffle_ps(lanes, lanes, 1));
                raw = _mm_cvtss_f32(lanes);
#else
                for (std::size_t f = 0; f < faceCount; ++f) {
                    float mf = 1.0f;
                    mf = mf < d0[f] ? mf : d0[f];
                    mf = mf < d1[f] ? mf : d1[f];
                    raw = mf > raw ? mf : raw;
                }
#endif
            }
        } else if (k.curvatureTerm) {
            for (std::size_t f = 0; f < faceCount; ++f) {
                const float* row = scratchPairs_.data() + f * stride;
                float mf = 1.0f;
                for (std::int32_t s = 0; s < sideCount; ++s) {
                    float d = row[sides[s]];
                    mf = mf < d ? mf : d;
                }
                if (mf > raw) {
                    raw = mf;
                    steepest = static_cast<std::int32_t>(f);
                }
            }
        }
        const float c = CandidateCost(v, pv, m, raw, sideCount, k, k.seamNode ? seamTerms_[j] : 0.0f);
        if (target == -1 || c < lowest) {
            target = m;
            lowest = c;
        }
        if (keep) {
            Candidate& e = kept[j];
            e.id = m;
            e.sideCount = sideCount;
            for (std::int32_t s = 0; s < 2; ++s) e.sides[s] = s < sideCount ? scratchFaces_[At(sides[s])].id : -1;
            e.curvature = raw;
            e.steepest = steepest < 0 ? -1 : scratchFaces_[At(steepest)].id;
        }
    }
    state_[At(v)].target = target;
    state_[At(v)].cost = lowest;
    candidatesValid_[At(v)] = keep ? 1 : 0;
}

// What a collapse changed for v: the faces it lost (destroyed) and the faces whose corner moved
// (changed, or new to v when v is the target). Only candidates that are corners of those faces,
// or whose steepest face is among them, are measured again; every other candidate keeps its
// curvature, raised by the changed faces' new normals. Maximum and minimum are exact, so the
// result is the one a full recompute gives.
void CollapseAnalysis::UpdateCostAtVertex(std::int32_t v, std::span<const std::int32_t> destroyed,
                                          std::span<const std::int32_t> changed) {
    const SmallIntList& nb = lists_[At(v)].neighbors;
#if defined(__SSE2__)
    // The common small vertex, which keeps no candidates, goes straight to its costing.
    if (!nb.empty() && At(nb.size()) <= kSearchedNeighborsUpTo && At(lists_[At(v)].faces.size()) <= kSmallFaces &&
        !candidatesValid_[At(v)]) {
        CostSmallVertex(v);
        return;
    }
#endif
    if (nb.size() < kKeptCandidatesFrom || !candidatesValid_[At(v)] || !input_.options.useCurvature) {
        ComputeEdgeCostAtVertex(v);
        return;
    }
    touchedFaces_.clear();
    changedHere_.clear();
    for (std::int32_t f : destroyed)
        if (shapes_[At(f)].HasVertex(v)) touchedFaces_.push_back(f);
    for (std::int32_t f : changed)
        if (shapes_[At(f)].HasVertex(v)) {
            touchedFaces_.push_back(f);
            changedHere_.push_back(f);
        }
    std::vector<Candidate>& old = candidates_[At(v)];
    // Lists are short: a scan finds a candidate faster than a table the size of the mesh.
    auto find = [&](std::int32_t m) -> const Candidate* {
        for (const Candidate& e : old)
            if (e.id == m) return &e;
        return nullptr;
    };
    auto onTouchedFace = [&](std::int32_t m) {
        for (std::int32_t f : touchedFaces_)
            if (shapes_[At(f)].HasVertex(m)) return true;
        return false;
    };
    auto touched = [&](std::int32_t f) {
        for (std::int32_t g : touchedFaces_)
            if (g == f) return true;
        return false;
    };
    fresh_.clear();
    bool gathered = false;
    for (std::int32_t m : nb) {
        const Candidate* kept = find(m);
        Candidate e;
        if (!kept || kept->sideCount > 2 || onTouchedFace(m) || touched(kept->steepest)) {
            e.id = m;
            if (!gathered) GatherFaces(v);
            gathered = true;
            MeasureCandidate(e);
        } else {
            e = *kept;
            for (std::int32_t f : changedHere_) {
                const Float3 nf = shapes_[At(f)]._normal;
                float mf = 1.0f;
                for (std::int32_t k = 0; k < e.sideCount; ++k) {
                    float d = (1.0f - Dot(nf, shapes_[At(e.sides[k])]._normal)) * 0.5f;
                    mf = mf < d ? mf : d;
                }
                if (mf > e.curvature) {
                    e.curvature = mf;
                    e.steepest = f;
                }
            }
        }
        fresh_.push_back(e);
    }
    old.assign(fresh_.begin(), fresh_.end());
    ChooseTarget(v, old);
}

void CollapseAnalysis::RemoveIfNonNeighbor(std::int32_t a, std::int32_t b) {
    SmallIntList& nb = lists_[At(a)].neighbors;
    if (!nb.Contains(b)) return;
    // Every face is looked at: on short lists that costs less than an exit taken at random.
    bool shared = false;
    for (std::int32_t f : lists_[At(a)].faces) {
        const FaceShape& t = shapes_[At(f)];
        shared |= (t._indices[0] == b) | (t._indices[1] == b) | (t._indices[2] == b);
    }
    if (!shared) nb.Remove(b);
}

// `leaving` is the vertex whose collapse destroys the face: edges to it are left alone here,
// since the collapse drops it from every neighbour's list once its faces are settled. Neighbour
// lists only lose entries or gain them at the end meanwhile, so the lists end the same.
void CollapseAnalysis::DestroyTriangle(std::int32_t f, std::int32_t leaving) {
    Triangle& t = triangles_[At(f)];
    const FaceShape& shape = shapes_[At(f)];
    for (int k = 0; k < 3; ++k) {
        SmallIntList& list = lists_[At(shape._indices[k])].faces;
        std::int32_t slot = t._faceIndex[k];
        std::int32_t last = list.back();
        list[slot] = last;
        Triangle& moved = triangles_[At(last)];
        const FaceShape& movedShape = shapes_[At(last)];
        for (int j = 0; j < 3; ++j)
            if (movedShape._indices[j] == shape._indices[k]) moved._faceIndex[j] = slot;
        list.pop_back();
    }
    t.attached = false;
    for (int k = 0; k < 3; ++k)
        if (--memberFaces_[At(t._corners[k])] == 0) faceless_.push_back(t._corners[k]);
    for (int k = 0; k < 3; ++k) {
        std::int32_t a = shape._indices[k], b = shape._indices[(k + 1) % 3];
        if (a == leaving || b == leaving) continue;
        RemoveIfNonNeighbor(a, b);
        RemoveIfNonNeighbor(b, a);
    }
}

void CollapseAnalysis::ReplaceVertex(std::int32_t f, std::int32_t u, std::int32_t v) {
    Triangle& t = triangles_[At(f)];
    FaceShape& shape = shapes_[At(f)];
    int k = shape._indices[0] == u ? 0 : (shape._indices[1] == u ? 1 : 2);
    shape._indices[k] = v;
    // The corner's member moves onto the member its collapse chose.
    std::int32_t& corner = t._corners[k];
    for (std::size_t i = 0; i < scratchMembers_.size(); ++i)
        if (scratchMembers_[i] == corner) {
            --memberFaces_[At(corner)];
            corner = scratchTargets_[i];
            ++memberFaces_[At(corner)];
            break;
        }
    for (int j = 0; j < 3; ++j) {
        if (j == k) continue;
        std::int32_t w = shape._indices[j];
        lists_[At(w)].neighbors.Remove(u);
        lists_[At(w)].neighbors.AddUnique(v);
        lists_[At(v)].neighbors.AddUnique(w);
    }
    t._faceIndex[k] = lists_[At(v)].faces.size();
    lists_[At(v)].faces.push_back(f);
    shape._normal = FaceNormal(state_[At(shape._indices[0])].position, state_[At(shape._indices[1])].position,
                               state_[At(shape._indices[2])].position);
}

void CollapseAnalysis::AssignRanks(std::span<const std::int32_t> vertices, std::span<const std::int32_t> targets) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const std::int32_t rank = n_ - 1 - nextRank_++;
        order_.vertexPermutation[At(vertices[i])] = rank;
        order_.vertexMapping[At(vertices[i])] = targets[i];
        if (i + 1 == vertices.size()) unitStart_[At(rank)] = 1;
    }
}

// A member whose faces are all gone is used by nothing; it leaves at once, so that every
// vertex a build keeps is used by a face.
void CollapseAnalysis::DetachFacelessMembers() {
    for (std::int32_t x : faceless_) {
        if (memberFaces_[At(x)] > 0 || order_.vertexPermutation[At(x)] != -1) continue;
        const std::int32_t none = -1;
        AssignRanks({&x, 1}, {&none, 1});
        members_[At(node_[At(x)])].Remove(x);
        --state_[At(node_[At(x)])].memberCount;
    }
    faceless_.clear();
}

void CollapseAnalysis::Collapse(std::int32_t u, std::int32_t v) {
    SmallIntList& nbU = lists_[At(u)].neighbors;
    scratchMembers_.assign(members_[At(u)].begin(), members_[At(u)].end());
    scratchTargets_.assign(scratchMembers_.size(), -1);
    if (v >= 0) {
        for (std::size_t i = 0; i < scratchMembers_.size(); ++i) {
            float seam;
            scratchTargets_[i] = TargetMember(u, scratchMembers_[i], v, &seam);
        }
    }
    AssignRanks(scratchMembers_, scratchTargets_);
    members_[At(u)].clear();
    state_[At(u)].memberCount = 0;
    if (v < 0) {
        for (std::int32_t m : nbU) lists_[At(m)].neighbors.Remove(u);
        nbU.clear();
        return;
    }
    tmpVertices_.clear();
    for (std::int32_t m : nbU)
        if (m != u) tmpVertices_.push_back(m);
    // The neighbours lie anywhere in memory and every step below touches them: ask for all
    // of them at once.
    for (std::int32_t w : tmpVertices_) {
        __builtin_prefetch(&lists_[At(w)].neighbors);
        __builtin_prefetch(&lists_[At(w)].faces);
        __builtin_prefetch(&state_[At(w)]);
        __builtin_prefetch(&heapSlot_[At(w)]);
    }
    for (std::int32_t f : lists_[At(u)].faces) {
        __builtin_prefetch(&shapes_[At(f)]);
        __builtin_prefetch(&triangles_[At(f)]);
    }
    __builtin_prefetch(&lists_[At(v)].neighbors);
    __builtin_prefetch(&lists_[At(v)].faces);
    tmpTriangles_.clear();
    for (std::int32_t f : lists_[At(u)].faces)
        if (shapes_[At(f)].HasVertex(v)) tmpTriangles_.push_back(f);
    for (auto it = tmpTriangles_.rbegin(); it != tmpTriangles_.rend(); ++it) DestroyTriangle(*it, u);
    SmallIntList& fu = lists_[At(u)].faces;
    changedFaces_.assign(fu.begin(), fu.end());
    for (std::int32_t i = fu.size() - 1; i >= 0; --i) ReplaceVertex(fu[i], u, v);
    fu.clear();
    for (std::int32_t m : nbU) lists_[At(m)].neighbors.Remove(u);
    nbU.clear();
    DetachFacelessMembers();
    // Costing reads each neighbour's faces and its neighbours' records: their lists are at hand
    // now, so every line the loop below needs is asked for before the first one is costed.
    for (std::int32_t w : tmpVertices_) {
        for (std::int32_t f : lists_[At(w)].faces) __builtin_prefetch(&shapes_[At(f)]);
        for (std::int32_t m : lists_[At(w)].neighbors) __builtin_prefetch(&state_[At(m)]);
    }
    for (std::int32_t w : tmpVertices_) {
        if (fullRecompute_) {
            ComputeEdgeCostAtVertex(w);
        } else {
            UpdateCostAtVertex(w, tmpTriangles_, changedFaces_);
        }
        heap_.ModifyValue(heapSlot_[At(w)], {state_[At(w)].cost, w});
    }
}

void CollapseAnalysis::CollapseAll() { CollapseSteps(n_); }

void CollapseAnalysis::CollapseSteps(std::int32_t count) {
    if (!heapFilled_) {
        heap_.Reserve(At(n_));
        for (std::int32_t i = 0; i < n_; ++i)
            if (node_[At(i)] == i) heap_.Insert({state_[At(i)].cost, i});
        heapFilled_ = true;
    }
    for (; count > 0 && heap_.Size() > 0; --count) {
        std::int32_t u = heap_.ExtractTop().id;
        Collapse(u, state_[At(u)].target);
    }
    if (heap_.Size() == 0 && order_.wholeCount.empty()) FinishOrder();
}

void CollapseAnalysis::FinishOrder() {
    order_.positionGroup = group_;
    order_.wholeCount.assign(At(n_) + 1, 0);
    order_.wholeCount[At(n_)] = n_;
    for (std::int32_t t = 1; t < n_; ++t)
        order_.wholeCount[At(t)] = unitStart_[At(t)] ? t : order_.wholeCount[At(t - 1)];
}

std::int32_t WholeVertexCount(const CollapseOrder& order, std::int32_t nVertices) {
    if (order.wholeCount.empty() || nVertices < 0) return nVertices;
    if (nVertices >= static_cast<std::int32_t>(order.wholeCount.size())) return nVertices;
    return order.wholeCount[At(nVertices)];
}

CollapseOrder ComputeCollapseOrder(const AnalysisInput& input) {
    CollapseAnalysis analysis(input);
    analysis.BuildGraph();
    analysis.ComputeInitialCosts();
    analysis.CollapseAll();
    return analysis.TakeOrder();
}

}  // namespace Sindrel
