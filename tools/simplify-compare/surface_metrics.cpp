/*
 * Measures how far a simplified mesh strays from its reference by scattering points on each
 * surface and finding their distance to the other one. CompareSurfaces builds a NearestSurface
 * grid per mesh, queries it with the points from SamplePoints, then uses the reference grid again
 * to find faces that turned over. Distances are divided by the reference's diagonal, so results
 * for meshes of different size can be compared. The same inputs and seed give the same samples.
 */
#include "surface_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace simplify_compare {

namespace {

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(V3 a) { return std::sqrt(Dot(a, a)); }
V3 ToV3(Sindrel::Float3 p) { return {p.x, p.y, p.z}; }

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
V3 ClosestOnTriangle(V3 p, V3 a, V3 b, V3 c) {
    V3 ab = b - a, ac = c - a, ap = p - a;
    double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    // Corners and edges are ruled out one by one, and each later test counts on the earlier ones
    // having failed. A point that passes them all projects into the interior.
    if (d1 <= 0 && d2 <= 0) return a;
    V3 bp = p - b;
    double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    V3 cp = p - c;
    double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // va, vb and vc are the unscaled weights of the three corners. For a = (0,0,0), b = (1,0,0), c
    // = (0,1,0) and p = (0.25,0.25,1) they are 0.5, 0.25 and 0.25, which gives (0.25,0.25,0).
    double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Uniform grid over a surface's triangles for nearest-point queries.
class NearestSurface {
public:
    // The grid keeps a reference to the soup and reads corners through it on each query, so the
    // soup must outlive the grid and stay unchanged.
    explicit NearestSurface(const TriangleSoup& soup) : soup_(soup) {
        const std::size_t faces = soup.indices.size() / 3;
        lo_ = {1e300, 1e300, 1e300};
        V3 hi{-1e300, -1e300, -1e300};
        for (std::uint32_t i : soup.indices) {
            V3 p = ToV3(soup.positions[i]);
            lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        V3 ext = hi - lo_;
        // The lower limit keeps the cell size above zero when all points coincide.
        double maxExt = std::max({ext.x, ext.y, ext.z, 1e-12});
        // About two triangles per occupied cell for a surface.
        double cellsPerMax = std::max(1.0, std::sqrt(static_cast<double>(faces) / 2.0));
        // With 200 faces and a longest side of 10, cellsPerMax is sqrt(100) = 10 and a cell is 1
        // wide.
        cell_ = maxExt / cellsPerMax;
        // The extra cell takes points on the far border: a side of 10 with cells of 1 reaches
        // index 10, so it needs 11 cells. A flat axis gets one layer.
        dims_ = {std::max(1, static_cast<int>(ext.x / cell_) + 1), std::max(1, static_cast<int>(ext.y / cell_) + 1),
                 std::max(1, static_cast<int>(ext.z / cell_) + 1)};
        std::vector<std::pair<std::int64_t, std::uint32_t>> entries;
        for (std::size_t f = 0; f < faces; ++f) {
            V3 a = Corner(f, 0), b = Corner(f, 1), c = Corner(f, 2);
            // A face is entered in each cell its bounding box touches. It can be listed in cells
            // it misses, which costs time, but no cell it crosses lacks it, and the early stop in
            // Nearest depends on that.
            auto cmin = CellOf({std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})});
            auto cmax = CellOf({std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})});
            for (int z = cmin[2]; z <= cmax[2]; ++z)
                for (int y = cmin[1]; y <= cmax[1]; ++y)
                    for (int x = cmin[0]; x <= cmax[0]; ++x)
                        entries.push_back({Key(x, y, z), static_cast<std::uint32_t>(f)});
        }
        // Sorting brings equal keys together, so occupied cells can be stored compactly. Entries
        // (4,0), (4,2), (9,1) become keys_ 4, 9, starts_ 0, 2, 3 and faces_ 0, 2, 1.
        std::sort(entries.begin(), entries.end());
        for (const auto& e : entries) {
            if (keys_.empty() || keys_.back() != e.first) {
                keys_.push_back(e.first);
                starts_.push_back(static_cast<std::uint32_t>(faces_.size()));
            }
            faces_.push_back(e.second);
        }
        // The closing offset makes starts_[slot + 1] valid for the last cell too.
        starts_.push_back(static_cast<std::uint32_t>(faces_.size()));
    }

    // Distance to the nearest surface point and the face it lies on.
    double Nearest(V3 p, std::uint32_t* face) const {
        // A point outside the grid is clamped to a border cell, so the search starts inside the
        // grid for it as well.
        auto c = CellOf(p);
        double best = std::numeric_limits<double>::infinity();
        std::uint32_t bestFace = 0;
        int maxR = std::max({dims_[0], dims_[1], dims_[2]});
        for (int r = 0; r <= maxR; ++r) {
            for (int z = c[2] - r; z <= c[2] + r; ++z)
                for (int y = c[1] - r; y <= c[1] + r; ++y)
                    for (int x = c[0] - r; x <= c[0] + r; ++x) {
                        // Visits just the shell at distance r; the cells inside it were handled in
                        // earlier rounds.
                        if (std::max({std::abs(x - c[0]), std::abs(y - c[1]), std::abs(z - c[2])}) != r) continue;
                        if (x < 0 || y < 0 || z < 0 || x >= dims_[0] || y >= dims_[1] || z >= dims_[2]) continue;
                        auto it = std::lower_bound(keys_.begin(), keys_.end(), Key(x, y, z));
                        if (it == keys_.end() || *it != Key(x, y, z)) continue;
                        std::size_t slot = static_cast<std::size_t>(it - keys_.begin());
                        for (std::uint32_t i = starts_[slot]; i < starts_[slot + 1]; ++i) {
                            std::uint32_t f = faces_[i];
                            double d = Len(p - ClosestOnTriangle(p, Corner(f, 0), Corner(f, 1), Corner(f, 2)));
                            if (d < best) {
                                best = d;
                                bestFace = f;
                            }
                        }
                    }
            // Faces not met by now lie beyond ring r and so at least r * cell_ from p. With cells
            // of 1 and a best of 1.4 found in ring 1, ring 2 is still searched, as it could hold a
            // nearer face; the search ends after it.
            if (best <= static_cast<double>(r) * cell_) break;
        }
        // Without any face in the grid the distance stays infinite and the face index is 0.
        if (face) *face = bestFace;
        return best;
    }

    V3 Corner(std::size_t f, int k) const {
        return ToV3(soup_.positions[soup_.indices[f * 3 + static_cast<std::size_t>(k)]]);
    }

private:
    std::array<int, 3> CellOf(V3 p) const {
        auto axis = [&](double v, double lo, int dim) {
            return std::clamp(static_cast<int>(std::floor((v - lo) / cell_)), 0, dim - 1);
        };
        return {axis(p.x, lo_.x, dims_[0]), axis(p.y, lo_.y, dims_[1]), axis(p.z, lo_.z, dims_[2])};
    }
    // Numbers the cells row by row, in 64 bits because the product of three dimensions can exceed
    // an int. With dims_ 10, 10, 10, cell (3, 2, 1) has key 123.
    std::int64_t Key(int x, int y, int z) const { return (static_cast<std::int64_t>(z) * dims_[1] + y) * dims_[0] + x; }

    const TriangleSoup& soup_;
    V3 lo_;
    double cell_ = 1;
    std::array<int, 3> dims_{1, 1, 1};
    std::vector<std::int64_t> keys_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> faces_;
};

std::vector<V3> SamplePoints(const TriangleSoup& soup, int samples, std::uint64_t seed) {
    const std::size_t faces = soup.indices.size() / 3;
    std::vector<double> cumulative(faces);
    double total = 0;
    auto corner = [&](std::size_t f, int k) {
        return ToV3(soup.positions[soup.indices[f * 3 + static_cast<std::size_t>(k)]]);
    };
    for (std::size_t f = 0; f < faces; ++f) {
        total += 0.5 * Len(Cross(corner(f, 1) - corner(f, 0), corner(f, 2) - corner(f, 0)));
        cumulative[f] = total;
    }
    std::vector<V3> points;
    if (faces == 0 || total <= 0) return points;
    std::mt19937_64 rng(seed);
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them to the range from
    // 0 up to but not including 1.
    auto unit = [&] { return static_cast<double>(rng() >> 11) * (1.0 / 9007199254740992.0); };
    for (int i = 0; i < samples; ++i) {
        double pick = unit() * total;
        // Picks a face in proportion to its area. Areas 1 and 3 give totals 1 and 4, so a pick of
        // 2.5 lands on the second face.
        std::size_t f =
            static_cast<std::size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), pick) - cumulative.begin());
        f = std::min(f, faces - 1);
        // The square root spreads points evenly over the triangle; a plain random value would
        // crowd them towards corner a.
        double r1 = std::sqrt(unit()), r2 = unit();
        V3 a = corner(f, 0), b = corner(f, 1), c = corner(f, 2);
        points.push_back(a * (1 - r1) + b * (r1 * (1 - r2)) + c * (r1 * r2));
    }
    return points;
}

}  // namespace

SurfaceMetrics CompareSurfaces(const TriangleSoup& reference, const TriangleSoup& simplified, int samples,
                               std::uint64_t seed) {
    SurfaceMetrics m;
    V3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (std::uint32_t i : reference.indices) {
        V3 p = ToV3(reference.positions[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    double diagonal = std::max(Len(hi - lo), 1e-30);

    NearestSurface ref(reference);
    const std::size_t faces = simplified.indices.size() / 3;
    // An empty result has no surface to measure against, so both distances are infinite and the
    // face counts stay zero.
    if (faces == 0) {
        m.hausdorff = m.rms = std::numeric_limits<double>::infinity();
        return m;
    }
    NearestSurface simp(simplified);
    double sumSq = 0, worst = 0;
    std::size_t count = 0;
    for (const V3& p : SamplePoints(reference, samples, seed)) {
        double d = simp.Nearest(p, nullptr);
        worst = std::max(worst, d);
        sumSq += d * d;
        ++count;
    }
    // The second direction catches parts of the simplified surface that stand off the reference,
    // which points on the reference alone could miss. The shifted seed gives it its own random
    // sequence.
    for (const V3& p : SamplePoints(simplified, samples, seed + 1)) {
        double d = ref.Nearest(p, nullptr);
        worst = std::max(worst, d);
        sumSq += d * d;
        ++count;
    }
    m.hausdorff = worst / diagonal;
    m.rms = count ? std::sqrt(sumSq / static_cast<double>(count)) / diagonal : 0;

    for (std::size_t f = 0; f < faces; ++f) {
        V3 a = simp.Corner(f, 0), b = simp.Corner(f, 1), c = simp.Corner(f, 2);
        V3 n = Cross(b - a, c - a);
        if (Len(n) == 0) {
            ++m.zeroArea;
            continue;
        }
        // The reference face nearest to the centroid serves as the face to compare with. Just the
        // sign of the dot product matters, so the normals need no scaling; exactly perpendicular
        // faces are not counted.
        std::uint32_t nearest = 0;
        ref.Nearest((a + b + c) * (1.0 / 3.0), &nearest);
        V3 ra = ref.Corner(nearest, 0), rb = ref.Corner(nearest, 1), rc = ref.Corner(nearest, 2);
        if (Dot(n, Cross(rb - ra, rc - ra)) < 0) ++m.flipped;
    }
    return m;
}

}  // namespace simplify_compare
