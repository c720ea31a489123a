#include "mesh/coincident_vertices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include <tbb/parallel_sort.h>

namespace Sindrel {

namespace {

constexpr float kSmallestPositive = std::numeric_limits<float>::denorm_min();

struct KeyedVertex {
    std::array<std::uint64_t, 3> key;
    std::int32_t id;
    // Lexicographic on the key, then the id; spelled out so that the sort compares registers.
    bool operator<(const KeyedVertex& o) const {
        if (key[0] != o.key[0]) return key[0] < o.key[0];
        if (key[1] != o.key[1]) return key[1] < o.key[1];
        if (key[2] != o.key[2]) return key[2] < o.key[2];
        return id < o.id;
    }
};

constexpr std::uint64_t kTinyTag = 1ull << 63;

}  // namespace

bool PositionsCoincide(Float3 a, Float3 b, float meshSize) { return Distance(a, b) / meshSize < kSmallestPositive; }

CoincidentLinks LinkCoincidentVerticesPairwise(std::span<const Float3> positions, float meshSize) {
    const std::size_t n = positions.size();
    std::vector<std::vector<std::int32_t>> lists(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (PositionsCoincide(positions[i], positions[j], meshSize)) {
                lists[j].push_back(static_cast<std::int32_t>(i));
                lists[i].push_back(static_cast<std::int32_t>(j));
            }
    CoincidentLinks links;
    links.offsets.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        links.offsets[i + 1] = links.offsets[i] + static_cast<std::int32_t>(lists[i].size());
        links.ids.insert(links.ids.end(), lists[i].begin(), lists[i].end());
    }
    return links;
}

CoincidentLinks LinkCoincidentVertices(std::span<const Float3> positions, float meshSize) {
    const std::size_t n = positions.size();
    CoincidentLinks links;
    links.offsets.assign(n + 1, 0);
    // A zero or undefined size makes every quotient undefined or infinite: nothing links.
    if (!(meshSize > 0.0f)) return links;

    // Two positions can only pass the test when every coordinate differs by at most about
    // max(2^-74, size * 2^-149) (squares underflow, or the quotient does). Use a safe cell
    // width above that. Distinct floats farther than 2^26 cells from zero are always more than
    // a cell apart, so such coordinates are keyed by their bits; smaller ones by cell.
    const float cell = std::max(std::ldexp(1.0f, -72), meshSize * std::ldexp(1.0f, -147));
    const float tinyLimit = cell * std::ldexp(1.0f, 26);

    auto axisKey = [&](float c, std::int64_t offset, bool& tiny) -> std::uint64_t {
        if (c == 0.0f) c = 0.0f;  // -0 and +0 are the same position
        if (std::fabs(c) < tinyLimit) {
            tiny = true;
            auto bucket = static_cast<std::int64_t>(std::floor(c / cell)) + offset;
            return kTinyTag | static_cast<std::uint64_t>(bucket + (1ll << 40));
        }
        tiny = false;
        std::uint32_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        return bits;
    };

    std::vector<KeyedVertex> keyed;
    keyed.reserve(n);
    std::vector<char> hasTinyAxis(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Float3& p = positions[i];
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;  // a NaN distance links nothing
        bool tx, ty, tz;
        keyed.push_back(
            {{axisKey(p.x, 0, tx), axisKey(p.y, 0, ty), axisKey(p.z, 0, tz)}, static_cast<std::int32_t>(i)});
        hasTinyAxis[i] = tx || ty || tz;
    }
    // Keys with ids are all distinct, so any sort gives the same order.
    tbb::parallel_sort(keyed.begin(), keyed.end());

    std::vector<std::int32_t> counts(n, 0);
    std::vector<std::vector<std::int32_t>> rare;  // lists of the linked vertices only
    std::vector<std::int32_t> slotOf(n, -1);
    std::vector<std::int32_t> found;
    auto store = [&](std::size_t i) {
        if (found.empty()) return;
        std::sort(found.begin(), found.end());
        slotOf[i] = static_cast<std::int32_t>(rare.size());
        counts[i] = static_cast<std::int32_t>(found.size());
        rare.push_back(found);
    };

    // Without a tiny coordinate a vertex can only coincide with vertices of its own key, which
    // the sort has put next to it.
    for (std::size_t g = 0; g < keyed.size();) {
        std::size_t end = g + 1;
        while (end < keyed.size() && keyed[end].key == keyed[g].key) ++end;
        if (end - g > 1 && !hasTinyAxis[static_cast<std::size_t>(keyed[g].id)]) {
            for (std::size_t a = g; a < end; ++a) {
                found.clear();
                const auto i = static_cast<std::size_t>(keyed[a].id);
                for (std::size_t b = g; b < end; ++b)
                    if (b != a &&
                        PositionsCoincide(positions[i], positions[static_cast<std::size_t>(keyed[b].id)], meshSize))
                        found.push_back(keyed[b].id);
                store(i);
            }
        }
        g = end;
    }

    // Vertices near zero on some axis also look into the neighbouring cells of that axis.
    for (std::size_t i = 0; i < n; ++i) {
        if (!hasTinyAxis[i]) continue;
        const Float3& p = positions[i];
        bool tiny[3];
        axisKey(p.x, 0, tiny[0]);
        axisKey(p.y, 0, tiny[1]);
        axisKey(p.z, 0, tiny[2]);
        found.clear();
        for (int dx = tiny[0] ? -1 : 0; dx <= (tiny[0] ? 1 : 0); ++dx)
            for (int dy = tiny[1] ? -1 : 0; dy <= (tiny[1] ? 1 : 0); ++dy)
                for (int dz = tiny[2] ? -1 : 0; dz <= (tiny[2] ? 1 : 0); ++dz) {
                    bool t;
                    KeyedVertex probe{{axisKey(p.x, dx, t), axisKey(p.y, dy, t), axisKey(p.z, dz, t)}, -1};
                    auto it = std::lower_bound(keyed.begin(), keyed.end(), probe);
                    for (; it != keyed.end() && it->key == probe.key; ++it) {
                        if (it->id == static_cast<std::int32_t>(i)) continue;
                        if (PositionsCoincide(p, positions[static_cast<std::size_t>(it->id)], meshSize))
                            found.push_back(it->id);
                    }
                }
        store(i);
    }

    for (std::size_t i = 0; i < n; ++i) links.offsets[i + 1] = links.offsets[i] + counts[i];
    links.ids.reserve(static_cast<std::size_t>(links.offsets[n]));
    for (std::size_t i = 0; i < n; ++i)
        if (slotOf[i] >= 0) {
            const auto& list = rare[static_cast<std::size_t>(slotOf[i])];
            links.ids.insert(links.ids.end(), list.begin(), list.end());
        }
    return links;
}

}  // namespace Sindrel
