/*
 * Scores the collapse of a vertex onto each of its neighbours and keeps the cheapest cost and its
 * target in Result and Collapse. An edge costs its relative length times the sum of curvature and
 * relevance bias. The cost reads IsBorder, so BorderFlagJob has to finish before ComputeCostJob
 * starts. Each Execute writes only at its own index.
 */
#include "mesh/cost_job.h"

#include <limits>

#include "mesh/collapse_analysis.h"

namespace Sindrel {

namespace {
constexpr float kSmallestPositive = std::numeric_limits<float>::denorm_min();
}

float ComputeCostJob::ComputeEdgeCollapseCost(const StructVertex& u, const StructVertex& v, float relevanceBias) const {
    float length = 1.0f;
    if (UseEdgeLength) {
        length = Distance(v.Position, u.Position) / OriginalMeshSize;
        // Coincident vertices would otherwise cost 0 and collapse first; they get a flat cost
        // without bias.
        if (length < kSmallestPositive) return BorderCurvature;
    }
    // Sides: u's faces that also use v, in u's face order.
    std::int32_t sides[64];
    std::int32_t sideCount = 0;
    for (std::int32_t i = 0; i < u.FaceCount; ++i) {
        const StructTriangle& t = Triangles[static_cast<std::size_t>(u.Faces[i])];
        if (t.Indices[0] == v.ID || t.Indices[1] == v.ID || t.Indices[2] == v.ID) {
            if (sideCount < 64) sides[sideCount] = u.Faces[i];
            // Counting continues past the 64 stored ids, so a larger count selects the rescan
            // below.
            ++sideCount;
        }
    }
    float curvature = 0.001f;
    if (UseCurvature && u.FaceCount > 0) {
        for (std::int32_t i = 0; i < u.FaceCount; ++i) {
            Float3 nf = Triangles[static_cast<std::size_t>(u.Faces[i])].Normal;
            // Takes the distance to the best-matching side, then the worst such value over u's
            // faces. A face perpendicular to its closest side gives (1 - 0) * 0.5 = 0.5; with no
            // sides m stays 1.
            float m = 1.0f;
            auto side = [&](std::int32_t face) {
                float d = (1.0f - Dot(nf, Triangles[static_cast<std::size_t>(face)].Normal)) * 0.5f;
                m = m < d ? m : d;
            };
            if (sideCount <= 64) {
                for (std::int32_t s = 0; s < sideCount; ++s) side(sides[s]);
            } else {
                for (std::int32_t j = 0; j < u.FaceCount; ++j) {
                    const StructTriangle& t = Triangles[static_cast<std::size_t>(u.Faces[j])];
                    if (t.Indices[0] == v.ID || t.Indices[1] == v.ID || t.Indices[2] == v.ID) side(u.Faces[j]);
                }
            }
            curvature = curvature > m ? curvature : m;
        }
    }
    // Two shared faces mean the edge runs inward, so this collapse would pull the border in.
    if (u.IsBorder && sideCount >= 2) curvature = 1.0f;
    if (u.IsBorder && BorderCurvature > 1.0f) curvature = BorderCurvature;
    return length * (curvature + relevanceBias);
}

void BorderFlagJob::Execute(int index) const {
    StructVertex& v = Vertices[static_cast<std::size_t>(index)];
    v.IsBorder = 0;
    for (std::int32_t j = 0; j < v.NeighborCount; ++j) {
        std::int32_t m = v.Neighbors[j];
        int count = 0;
        for (std::int32_t f = 0; f < v.FaceCount; ++f) {
            const std::int32_t* ids = Triangles[static_cast<std::size_t>(v.Faces[f])].Indices;
            count += (ids[0] == m) | (ids[1] == m) | (ids[2] == m);
        }
        // An edge used by just one of v's faces is open.
        if (count == 1) {
            v.IsBorder = 1;
            return;
        }
    }
}

void ComputeCostJob::Execute(int index) const {
    const StructVertex& v = Vertices[static_cast<std::size_t>(index)];
    // No target exists; the negative cost sorts before any non-negative one.
    if (v.NeighborCount == 0) {
        Result[static_cast<std::size_t>(index)] = -0.01f;
        Collapse[static_cast<std::size_t>(index)] = -1;
        return;
    }
    float bias = RelevanceBias(v.PositionWorld, InverseSpheres, Spheres);
    std::int32_t best = -1;
    float lowest = std::numeric_limits<float>::max();
    for (std::int32_t i = 0; i < v.NeighborCount; ++i) {
        std::int32_t w = v.Neighbors[i];
        float c = ComputeEdgeCollapseCost(v, Vertices[static_cast<std::size_t>(w)], bias);
        // The first neighbour is taken whatever its cost, even NaN; ties keep the earlier one.
        if (best == -1 || c < lowest) {
            best = w;
            lowest = c;
        }
    }
    Result[static_cast<std::size_t>(index)] = lowest;
    Collapse[static_cast<std::size_t>(index)] = best;
}

}  // namespace Sindrel
