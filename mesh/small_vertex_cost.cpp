// Cost at a vertex with few neighbours and faces, the common case by far. Each neighbour's side
// faces are a bitmask over the vertex's faces, found by comparing its id with every face's
// corners four faces at a time; the scratch lives on the stack. The arithmetic is the general
// path's, operation for operation, so both give the same bits.
#include <cmath>

#include "mesh/collapse_analysis.h"
#include "mesh/lane_masks.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Sindrel {

namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

unsigned Lowest(unsigned bits) { return static_cast<unsigned>(__builtin_ctz(bits)); }

}  // namespace

void CollapseAnalysis::CostSmallVertex(std::int32_t v) {
    // Rows padded to whole groups of four, two groups at least, as on the general path; the
    // group count is fixed per instance so that the loops over groups unroll.
    const std::size_t faceCount = At(lists_[At(v)].faces.size());
    if (faceCount <= 8) {
        CostSmallVertexIn<2>(v);
    } else if (faceCount <= 12) {
        CostSmallVertexIn<3>(v);
    } else {
        CostSmallVertexIn<4>(v);
    }
}

template <std::size_t Groups>
void CollapseAnalysis::CostSmallVertexIn(std::int32_t v) {
    static_assert(Groups * 4 <= kSmallFaces);
    const SmallIntList& nb = lists_[At(v)].neighbors;
    const SmallIntList& faces = lists_[At(v)].faces;
    const std::size_t faceCount = At(faces.size());
    const std::size_t nbCount = At(nb.size());
    constexpr std::size_t stride = Groups * 4, groups = Groups;
    // Room for two groups of padding past the last face.
    alignas(16) float nx[kSmallFaces + 8], ny[kSmallFaces + 8], nz[kSmallFaces + 8];
    alignas(16) std::int32_t c0[kSmallFaces + 8], c1[kSmallFaces + 8], c2[kSmallFaces + 8];
    const std::int32_t* const faceIds = faces.begin();
    for (std::size_t f = 0; f < faceCount; ++f) {
        const FaceShape& t = shapes_[At(faceIds[f])];
        c0[f] = t._indices[0];
        c1[f] = t._indices[1];
        c2[f] = t._indices[2];
        nx[f] = t._normal.x;
        ny[f] = t._normal.y;
        nz[f] = t._normal.z;
    }
    // Padding: no vertex is -1, and zero normals give terms that are masked off or never read.
    const __m128i noVertex = _mm_set1_epi32(-1);
    const __m128 zero = _mm_setzero_ps();
    for (std::size_t g = 0; g < 8; g += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c0 + faceCount + g), noVertex);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c1 + faceCount + g), noVertex);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c2 + faceCount + g), noVertex);
        _mm_storeu_ps(nx + faceCount + g, zero);
        _mm_storeu_ps(ny + faceCount + g, zero);
        _mm_storeu_ps(nz + faceCount + g, zero);
    }

    // Side faces: bit f of sides[j] when face f also uses neighbour j. A neighbour that is v
    // itself has none, as on the general path.
    unsigned sides[kSearchedNeighborsUpTo];
    bool border = false;
    for (std::size_t j = 0; j < nbCount; ++j) {
        const std::int32_t id = nb[static_cast<std::int32_t>(j)];
        const __m128i key = _mm_set1_epi32(id);
        unsigned bits = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            const __m128i* p0 = reinterpret_cast<const __m128i*>(c0 + 4 * g);
            const __m128i* p1 = reinterpret_cast<const __m128i*>(c1 + 4 * g);
            const __m128i* p2 = reinterpret_cast<const __m128i*>(c2 + 4 * g);
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi32(key, _mm_load_si128(p0)), _mm_cmpeq_epi32(key, _mm_load_si128(p1))),
                _mm_cmpeq_epi32(key, _mm_load_si128(p2)));
            bits |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(hit))) << (4 * g);
        }
        bits &= id == v ? 0u : ~0u;
        sides[j] = bits;
        border |= bits != 0 && (bits & (bits - 1)) == 0;
    }

    CostContext k;
    k.border = border;
    k.curvatureTerm = input_.options.useCurvature && faceCount > 0;
    k.bias = state_[At(v)].bias;
    k.seamNode = state_[At(v)].memberCount > 1;
    alignas(16) float pairs[kSmallFaces * kSmallFaces];
    if (k.curvatureTerm) {
        // A row four faces at a time, with the same operations in the same order as Dot.
        const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
        for (std::size_t f = 0; f < faceCount; ++f) {
            const __m128 fx = _mm_set1_ps(nx[f]), fy = _mm_set1_ps(ny[f]), fz = _mm_set1_ps(nz[f]);
            float* const row = pairs + f * stride;
            for (std::size_t g = 0; g < stride; g += 4) {
                const __m128 dot =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, _mm_load_ps(nx + g)), _mm_mul_ps(fy, _mm_load_ps(ny + g))),
                               _mm_mul_ps(fz, _mm_load_ps(nz + g)));
                _mm_store_ps(row + g, _mm_mul_ps(_mm_sub_ps(one, dot), half));
            }
        }
    }
    if (k.seamNode) {
        // The members that follow the seam to each candidate are the corners of its side faces.
        seamStart_.assign(1, 0);
        seamMembers_.clear();
        for (std::size_t j = 0; j < nbCount; ++j) {
            for (unsigned bits = sides[j]; bits; bits &= bits - 1)
                seamMembers_.push_back(CornerMember(faceIds[Lowest(bits)], v));
            seamStart_.push_back(static_cast<std::int32_t>(seamMembers_.size()));
        }
        seamTerms_.resize(nbCount);
        SeamTerms(v, {nb.begin(), nbCount}, seamStart_, seamMembers_, seamTerms_.data());
    }
    // Lanes past the last face take -inf, which no maximum keeps.
    __m128 valid[kSmallFaces / 4];
    for (std::size_t g = 0; g < groups; ++g) valid[g] = FirstLanes(faceCount > 4 * g ? faceCount - 4 * g : 0);
    const __m128 one = _mm_set1_ps(1.0f), none = _mm_set1_ps(-INFINITY);
    // Relative edge lengths four candidates at a time, in Distance's order of operations; the
    // square root and the quotient round as the scalar ones do.
    alignas(16) float lengths[kSearchedNeighborsUpTo + 4];
    if (input_.options.useEdgeLength) {
        // Lanes past the last candidate hold zeros and are never read.
        alignas(16) float px[kSearchedNeighborsUpTo + 4], py[kSearchedNeighborsUpTo + 4],
            pz[kSearchedNeighborsUpTo + 4];
        for (std::size_t j = 0; j < nbCount; ++j) {
            const Float3& p = state_[At(nb[static_cast<std::int32_t>(j)])].position;
            px[j] = p.x, py[j] = p.y, pz[j] = p.z;
        }
        _mm_storeu_ps(px + nbCount, _mm_setzero_ps());
        _mm_storeu_ps(py + nbCount, _mm_setzero_ps());
        _mm_storeu_ps(pz + nbCount, _mm_setzero_ps());
        const Float3 pv = state_[At(v)].position;
        const __m128 vx = _mm_set1_ps(pv.x), vy = _mm_set1_ps(pv.y), vz = _mm_set1_ps(pv.z);
        const __m128 size = _mm_set1_ps(meshSize_);
        for (std::size_t j = 0; j < nbCount; j += 4) {
            const __m128 dx = _mm_sub_ps(_mm_load_ps(px + j), vx);
            const __m128 dy = _mm_sub_ps(_mm_load_ps(py + j), vy);
            const __m128 dz = _mm_sub_ps(_mm_load_ps(pz + j), vz);
            const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            _mm_store_ps(lengths + j, _mm_div_ps(_mm_sqrt_ps(sum), size));
        }
    } else {
        for (std::size_t j = 0; j < nbCount; ++j) lengths[j] = 1.0f;
    }
    std::int32_t target = -1;
    float lowest = MAX_VERTEX_COLLAPSE_COST;
    for (std::size_t j = 0; j < nbCount; ++j) {
        const std::int32_t m = nb[static_cast<std::int32_t>(j)];
        const unsigned bits = sides[j];
        const unsigned rest = bits & (bits - 1);
        // Only none, one, two or more matter to the cost rule.
        const std::int32_t sideCount = bits == 0 ? 0 : rest == 0 ? 1 : (rest & (rest - 1)) == 0 ? 2 : 3;
        float raw = -INFINITY;
        if (k.curvatureTerm && sideCount == 2) {
            // An inner edge: its two side rows (the table is symmetric), four faces at a time;
            // min and max pick as the plain loop's comparisons do.
            const float* d0 = pairs + Lowest(bits) * stride;
            const float* d1 = pairs + Lowest(rest) * stride;
            __m128 lanes = none;
            for (std::size_t g = 0; g < groups; ++g) {
                __m128 mf = _mm_min_ps(one, _mm_load_ps(d0 + 4 * g));
                mf = _mm_min_ps(mf, _mm_load_ps(d1 + 4 * g));
                mf = _mm_or_ps(_mm_and_ps(valid[g], mf), _mm_andnot_ps(valid[g], none));
                lanes = _mm_max_ps(mf, lanes);
            }
            lanes = _mm_max_ps(lanes, _mm_movehl_ps(lanes, lanes));
            lanes = _mm_max_ps(lanes, _mm_shuffle_ps(lanes, lanes, 1));
            raw = _mm_cvtss_f32(lanes);
        } else if (k.curvatureTerm) {
            for (std::size_t f = 0; f < faceCount; ++f) {
                const float* row = pairs + f * stride;
                float mf = 1.0f;
                for (unsigned b = bits; b; b &= b - 1) {
                    float d = row[Lowest(b)];
                    mf = mf < d ? mf : d;
                }
                raw = mf > raw ? mf : raw;
            }
        }
        const float c = CostAtLength(v, m, lengths[j], raw, sideCount, k, k.seamNode ? seamTerms_[j] : 0.0f);
        if (target == -1 || c < lowest) {
            target = m;
            lowest = c;
        }
    }
    state_[At(v)].target = target;
    state_[At(v)].cost = lowest;
}

}  // namespace Sindrel
#endif
