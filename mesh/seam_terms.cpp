// Seams of the collapse analysis: what moving a node whose members sit on a UV or normal seam
// costs, and which member of the target node each member moves onto.
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mesh/collapse_analysis.h"
#include "mesh/lane_masks.h"

namespace Sindrel {

namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

// Coinciding seam vertices: cost by how different their normals and UVs are.
float CollapseAnalysis::SeamCost(std::int32_t u, std::int32_t v) const {
    return input_.options.borderCurvature * ((1.0f - Dot(input_.normals[At(u)], input_.normals[At(v)])) +
                                             2.0f * Distance(input_.uv[At(u)], input_.uv[At(v)]));
}

std::int32_t CollapseAnalysis::TargetMember(std::int32_t p, std::int32_t u, std::int32_t q, float* seam) const {
    *seam = 0.0f;
    if (state_[At(p)].memberCount == 1 && state_[At(q)].memberCount == 1) return members_[At(q)][0];
    for (std::int32_t f : lists_[At(p)].faces) {
        const FaceShape& s = shapes_[At(f)];
        const Triangle& t = triangles_[At(f)];
        const int k = s._indices[0] == p ? 0 : (s._indices[1] == p ? 1 : 2);
        if (t._corners[k] != u) continue;
        for (int j = 0; j < 3; ++j)
            if (s._indices[j] == q) return t._corners[j];
    }
    // u's side of the seam does not reach q: its faces would take a member of another side.
    std::int32_t best = -1;
    float lowest = 0.0f;
    for (std::int32_t v : members_[At(q)]) {
        float c = SeamCost(u, v);
        if (best == -1 || c < lowest) {
            best = v;
            lowest = c;
        }
    }
    *seam = lowest;
    return best;
}

float CollapseAnalysis::SeamTerm(std::int32_t p, std::int32_t q) const {
    // Members whose faces reach q follow the seam; only the others pay, each for the closest
    // member of q. One pass over p's faces finds the first kind.
    sharing_.clear();
    for (std::int32_t f : lists_[At(p)].faces) {
        const FaceShape& s = shapes_[At(f)];
        if (!s.HasVertex(q)) continue;
        sharing_.push_back(triangles_[At(f)]._corners[s._indices[0] == p ? 0 : (s._indices[1] == p ? 1 : 2)]);
    }
    return SeamSum(p, q);
}

std::int32_t CollapseAnalysis::CornerMember(std::int32_t f, std::int32_t p) const {
    const FaceShape& s = shapes_[At(f)];
    return triangles_[At(f)]._corners[s._indices[0] == p ? 0 : (s._indices[1] == p ? 1 : 2)];
}

// Seam terms of node p onto every candidate at once, each the sum SeamSum takes; candidate j's
// following members are sharingMembers[sharingStart[j] .. sharingStart[j + 1]). Candidates of
// one vertex go four at a time, one per lane: each lane adds p's members in member order, a
// following member adding +0, so every lane ends on the sum the plain loop makes.
void CollapseAnalysis::SeamTerms(std::int32_t p, std::span<const std::int32_t> ids,
                                 std::span<const std::int32_t> sharingStart,
                                 std::span<const std::int32_t> sharingMembers, float* out) const {
    auto plain = [&](std::size_t j) {
        sharing_.assign(sharingMembers.begin() + sharingStart[j], sharingMembers.begin() + sharingStart[j + 1]);
        out[j] = SeamSum(p, ids[j]);
    };
#if defined(__SSE2__)
    const SmallIntList& payers = members_[At(p)];
    const std::size_t count = At(payers.size());
    seamSoa_.resize(count * 5);
    float* const ux = seamSoa_.data();
    float* const uy = ux + count;
    float* const uz = uy + count;
    float* const tx = uz + count;
    float* const ty = tx + count;
    for (std::size_t i = 0; i < count; ++i) {
        const Float3& n = input_.normals[At(payers[static_cast<std::int32_t>(i)])];
        const Float2& t = input_.uv[At(payers[static_cast<std::int32_t>(i)])];
        ux[i] = n.x, uy[i] = n.y, uz[i] = n.z, tx[i] = t.x, ty[i] = t.y;
    }
    seamSkip_.resize(count);
    std::uint8_t* const skip = seamSkip_.data();
    std::size_t lanes[4];
    std::size_t filled = 0;
    const __m128 bx = _mm_set1_ps(input_.options.borderCurvature), one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
    auto flush = [&]() {
        std::fill(skip, skip + count, std::uint8_t{0});
        float vx[4] = {}, vy[4] = {}, vz[4] = {}, wx[4] = {}, wy[4] = {};
        for (std::size_t l = 0; l < filled; ++l) {
            const std::size_t j = lanes[l];
            for (std::int32_t s = sharingStart[j]; s < sharingStart[j + 1]; ++s) {
                const std::int32_t member = sharingMembers[At(s)];
                const std::int32_t* at = std::lower_bound(payers.begin(), payers.end(), member);
                if (at != payers.end() && *at == member)
                    skip[at - payers.begin()] |= static_cast<std::uint8_t>(1u << l);
            }
            const std::int32_t v = members_[At(ids[j])][0];
            const Float3& n = input_.normals[At(v)];
            const Float2& t = input_.uv[At(v)];
            vx[l] = n.x, vy[l] = n.y, vz[l] = n.z, wx[l] = t.x, wy[l] = t.y;
        }
        const __m128 nvx = _mm_loadu_ps(vx), nvy = _mm_loadu_ps(vy), nvz = _mm_loadu_ps(vz);
        const __m128 tvx = _mm_loadu_ps(wx), tvy = _mm_loadu_ps(wy);
        __m128 sum = _mm_setzero_ps();
        for (std::size_t i = 0; i < count; ++i) {
            // Same operations in the same order as SeamCost: b * ((1 - nu.nv) + 2 |tu - tv|).
            const __m128 dot =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(ux[i]), nvx), _mm_mul_ps(_mm_set1_ps(uy[i]), nvy)),
                           _mm_mul_ps(_mm_set1_ps(uz[i]), nvz));
            const __m128 dx = _mm_sub_ps(_mm_set1_ps(tx[i]), tvx), dy = _mm_sub_ps(_mm_set1_ps(ty[i]), tvy);
            const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
            const __m128 c = _mm_mul_ps(bx, _mm_add_ps(_mm_sub_ps(one, dot), _mm_mul_ps(two, dist)));
            sum = _mm_add_ps(sum, _mm_andnot_ps(LaneMask(skip[i]), c));
        }
        float result[4];
        _mm_storeu_ps(result, sum);
        for (std::size_t l = 0; l < filled; ++l) out[lanes[l]] = result[l];
        filled = 0;
    };
    for (std::size_t j = 0; j < ids.size(); ++j) {
        if (members_[At(ids[j])].size() != 1) {
            plain(j);
            continue;
        }
        lanes[filled++] = j;
        if (filled == 4) flush();
    }
    if (filled) flush();
#else
    for (std::size_t j = 0; j < ids.size(); ++j) plain(j);
#endif
}

float CollapseAnalysis::SeamSum(std::int32_t p, std::int32_t q) const {
    const SmallIntList& target = members_[At(q)];
    const SmallIntList& payers = members_[At(p)];
    auto shares = [&](std::int32_t u) { return std::find(sharing_.begin(), sharing_.end(), u) != sharing_.end(); };
    float sum = 0.0f;
#if defined(__SSE2__)
    if (target.size() == 1) {
        // The common case (a pole or seam onto a plain vertex): the members' costs do not depend
        // on each other, so they are taken four at a time and then summed in member order.
        const std::int32_t v = target[0];
        const float b = input_.options.borderCurvature;
        const Float3 nv = input_.normals[At(v)];
        const Float2 tv = input_.uv[At(v)];
        const __m128 bx = _mm_set1_ps(b), one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
        const __m128 nx = _mm_set1_ps(nv.x), ny = _mm_set1_ps(nv.y), nz = _mm_set1_ps(nv.z);
        const __m128 tx = _mm_set1_ps(tv.x), ty = _mm_set1_ps(tv.y);
        std::int32_t batch[4];
        std::int32_t filled = 0;
        auto flush = [&]() {
            float ux[4] = {}, uy[4] = {}, uz[4] = {}, sx[4] = {}, sy[4] = {};
            for (std::int32_t i = 0; i < filled; ++i) {
                const Float3& n = input_.normals[At(batch[i])];
                const Float2& t = input_.uv[At(batch[i])];
                ux[i] = n.x, uy[i] = n.y, uz[i] = n.z, sx[i] = t.x, sy[i] = t.y;
            }
            // Same operations in the same order as SeamCost: b * ((1 - nu.nv) + 2 |tu - tv|).
            __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(ux), nx), _mm_mul_ps(_mm_loadu_ps(uy), ny)),
                                    _mm_mul_ps(_mm_loadu_ps(uz), nz));
            __m128 dx = _mm_sub_ps(_mm_loadu_ps(sx), tx), dy = _mm_sub_ps(_mm_loadu_ps(sy), ty);
            __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
            __m128 c = _mm_mul_ps(bx, _mm_add_ps(_mm_sub_ps(one, dot), _mm_mul_ps(two, dist)));
            float out[4];
            _mm_storeu_ps(out, c);
            for (std::int32_t i = 0; i < filled; ++i) sum += out[i];
            filled = 0;
        };
        for (std::int32_t u : payers) {
            if (shares(u)) continue;
            batch[filled++] = u;
            if (filled == 4) flush();
        }
        if (filled) flush();
        return sum;
    }
#endif
    for (std::int32_t u : payers) {
        if (shares(u)) continue;
        float lowest = 0.0f;
        bool first = true;
        for (std::int32_t v : target) {
            float c = SeamCost(u, v);
            if (first || c < lowest) lowest = c;
            first = false;
        }
        sum += lowest;
    }
    return sum;
}

}  // namespace Sindrel
