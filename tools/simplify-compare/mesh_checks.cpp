/*
 * Judges a triangle list by where its corners lie rather than by vertex index. Coordinates become
 * map keys, equal keys become one id, and the edge and face counts work on those ids. The two
 * budget tests only compare counts, one of them with the slack that the largest coincident group
 * gives. Every index passed in must lie within the positions.
 */
#include "mesh_checks.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

namespace simplify_compare {

namespace {

using Key = std::tuple<float, float, float>;

Key KeyOf(const Sindrel::Float3& p) {
    // -0 and +0 are one position.
    return {p.x == 0.0f ? 0.0f : p.x, p.y == 0.0f ? 0.0f : p.y, p.z == 0.0f ? 0.0f : p.z};
}

// One id per distinct position among the used vertices.
std::vector<std::uint32_t> PositionIds(std::span<const Sindrel::Float3> positions,
                                       std::span<const std::uint32_t> indices) {
    std::map<Key, std::uint32_t> ids;
    std::vector<std::uint32_t> out(positions.size(), 0);
    for (std::uint32_t i : indices) {
        // The size is read before the insertion, so ids run 0, 1, 2 in order of first use. Unused
        // vertices keep 0, the same as the first real id, so look ids up only through the indices.
        auto [it, added] = ids.try_emplace(KeyOf(positions[i]), static_cast<std::uint32_t>(ids.size()));
        out[i] = it->second;
    }
    return out;
}

}  // namespace

std::size_t OpenEdgesByPosition(std::span<const Sindrel::Float3> positions, std::span<const std::uint32_t> indices) {
    const std::vector<std::uint32_t> id = PositionIds(positions, indices);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t c[3] = {id[indices[i]], id[indices[i + 1]], id[indices[i + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;  // no area, no edges
        for (std::size_t e = 0; e < 3; ++e) {
            std::uint32_t a = c[e], b = c[(e + 1) % 3];
            // Ordering the pair makes both directions of an edge one key. A quad of two triangles
            // has five keys: the diagonal with two uses and four open sides with one.
            uses[{std::min(a, b), std::max(a, b)}]++;
        }
    }
    std::size_t open = 0;
    for (const auto& entry : uses) open += entry.second == 1 ? 1 : 0;
    return open;
}

std::size_t FacesAtOnePosition(std::span<const Sindrel::Float3> positions, std::span<const std::uint32_t> indices) {
    const std::vector<std::uint32_t> id = PositionIds(positions, indices);
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = id[indices[i]], b = id[indices[i + 1]], c = id[indices[i + 2]];
        if (a == b || b == c || a == c) ++count;
    }
    return count;
}

std::size_t LargestCoincidentGroup(std::span<const Sindrel::Float3> positions, std::span<const std::uint32_t> indices) {
    std::vector<char> used(positions.size(), 0);
    for (std::uint32_t i : indices) used[i] = 1;
    std::map<Key, std::size_t> counts;
    std::size_t largest = 0;
    for (std::size_t v = 0; v < positions.size(); ++v)
        if (used[v]) largest = std::max(largest, ++counts[KeyOf(positions[v])]);
    return largest;
}

// With target 100 and a largest group of 3, 98 to 100 kept vertices pass and 97 fails, as 97 + 3
// is not above 100.
bool ReachedVertexBudget(std::size_t target, std::size_t kept, std::size_t largestGroup) {
    return kept > 0 && kept <= target && kept + largestGroup > target;
}

bool ReachedTriangleBudget(std::size_t target, std::size_t achieved) {
    // Allows 5 percent plus one triangle over the target: 100 accepts up to 106.
    return achieved > 0 && achieved <= target + target / 20 + 1;
}

}  // namespace simplify_compare
