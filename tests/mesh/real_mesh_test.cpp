// The simplifier on meshes shaped like the ones artists and exporters hand over: UV seams and
// poles, files split per face or per corner, sharp-cornered slabs, many small parts. Every
// level must reach its budget, keep closed surfaces closed and leave no face without area.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <tuple>

#include "mesh/collapse_analysis.h"
#include "mesh/collapse_order.h"
#include "mesh/simplified_mesh_builder.h"
#include "mesh_checks.h"
#include "mesh_file.h"
#include "procedural_meshes.h"
#include "simplify_runs.h"

using namespace Sindrel;
using namespace simplify_compare;

namespace {

constexpr double kLevels[] = {0.5, 0.25, 0.1, 0.05};

// The process id keeps test processes that run side by side from sharing a file; within one
// process the caller's name has to be distinct.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("real_mesh_test_" + std::to_string(::getpid()) + "_" + name);
}

// `i` is the position of the face's first corner in the index list, not a face number: face 2
// starts at i = 6. The caller makes sure that i + 2 is still inside the list.
Float3 FaceNormalOf(const MeshChannels& m, std::size_t i) {
    const auto& list = m.subMeshes[0];
    return FaceNormal(m.vertices[static_cast<std::size_t>(list[i])], m.vertices[static_cast<std::size_t>(list[i + 1])],
                      m.vertices[static_cast<std::size_t>(list[i + 2])]);
}

// Binary STL: every face carries its own three corners and its face normal.
void WriteStlPerFace(const std::filesystem::path& path, const MeshChannels& m) {
    std::ofstream out(path, std::ios::binary);
    // The header of a binary STL is exactly 80 bytes, the rest of the array being zeros. Its text
    // must not begin with "solid", which readers take as the mark of the ASCII form.
    char header[80] = "per-face test model";
    out.write(header, sizeof header);
    const auto& list = m.subMeshes[0];
    auto count = static_cast<std::uint32_t>(list.size() / 3);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        Float3 n = FaceNormalOf(m, i);
        // Written as raw memory, which relies on Float3 being three packed floats, 12 bytes in
        // all.
        out.write(reinterpret_cast<const char*>(&n), 12);
        for (int k = 0; k < 3; ++k)
            out.write(reinterpret_cast<const char*>(
                          &m.vertices[static_cast<std::size_t>(list[i + static_cast<std::size_t>(k)])]),
                      12);
        // The two attribute bytes complete the record: 12 for the normal, 36 for the corners and 2
        // here make 50 bytes a face.
        std::uint16_t attributes = 0;
        out.write(reinterpret_cast<const char*>(&attributes), 2);
    }
}

// ASCII PLY with one vertex per face corner, flat-shaded: position, face normal and UV.
void WritePlyPerCorner(const std::filesystem::path& path, const MeshChannels& m) {
    std::ofstream out(path);
    const auto& list = m.subMeshes[0];
    const std::size_t faces = list.size() / 3;
    // The properties are declared in the order in which the rows below write them; the two must
    // change together.
    out << "ply\nformat ascii 1.0\nelement vertex " << faces * 3
        << "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\nproperty "
           "float nz\n"
           "property float s\nproperty float t\nelement face "
        << faces << "\nproperty list uchar int vertex_indices\nend_header\n";
    // Nine significant digits bring a float back exactly, so corners that share a position in the
    // model still share it after loading.
    out.precision(9);
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        Float3 n = FaceNormalOf(m, i);
        for (int k = 0; k < 3; ++k) {
            auto v = static_cast<std::size_t>(list[i + static_cast<std::size_t>(k)]);
            const Float3& p = m.vertices[v];
            out << p.x << ' ' << p.y << ' ' << p.z << ' ' << n.x << ' ' << n.y << ' ' << n.z << ' ' << m.uv[v].x << ' '
                << m.uv[v].y << '\n';
        }
    }
    // Corners were written face by face, so no index table is needed: face 2 uses vertices 6, 7
    // and 8.
    for (std::size_t f = 0; f < faces; ++f) out << "3 " << f * 3 << ' ' << f * 3 + 1 << ' ' << f * 3 + 2 << '\n';
}

// Normals stay as they are. That holds for the axis-aligned sides of a cube under any positive
// scale, but for a sphere only when the three factors are equal.
MeshChannels Scaled(MeshChannels m, Float3 s, Float3 offset = {}) {
    for (auto& p : m.vertices) p = {p.x * s.x + offset.x, p.y * s.y + offset.y, p.z * s.z + offset.z};
    return m;
}

// A thin slab with sharp corners: six separately shaded sides meeting at split edges.
MeshChannels Slab() { return Scaled(SplitNormalCube(12), {2.0f, 0.5f, 0.125f}); }

// Many small closed parts in one mesh, as a prop sheet or a particle mesh has them.
MeshChannels ManyParts() {
    MeshChannels all;
    // All parts share this one submesh, so the simplifier gets no hint of where a part ends.
    all.subMeshes.emplace_back();
    for (int i = 0; i < 36; ++i) {
        // Cubes and spheres alternate on a 6 by 6 layout with a spacing of 1: part 7 is a sphere
        // at x = 1, z = 1. A cube scaled to 0.2 is 0.4 wide, which keeps neighbours apart.
        MeshChannels part = Scaled(i % 2 ? UvSphere(10, 8) : SplitNormalCube(3), {0.2f, 0.2f, 0.2f},
                                   {static_cast<float>(i % 6), 0.0f, static_cast<float>(i / 6)});
        // Taken before the part's vertices are appended, so it is the offset that turns the part's
        // own indices into indices of the joined mesh.
        auto base = static_cast<std::int32_t>(all.vertices.size());
        all.vertices.insert(all.vertices.end(), part.vertices.begin(), part.vertices.end());
        all.normals.insert(all.normals.end(), part.normals.begin(), part.normals.end());
        all.uv.insert(all.uv.end(), part.uv.begin(), part.uv.end());
        for (std::int32_t index : part.subMeshes[0]) all.subMeshes[0].push_back(base + index);
    }
    return all;
}

struct LevelReport {
    std::size_t kept = 0;
    std::size_t openEdges = 0;
    std::size_t facesAtOnePosition = 0;
};

// Builds every level and checks budget, closure and area; returns the builder for more checks.
SimplifiedMeshBuilder CheckLevels(const MeshChannels& mesh,
                                  std::initializer_list<double> levels = {0.5, 0.25, 0.1, 0.05}) {
    const std::vector<std::uint32_t> source = ConcatenatedIndices(mesh);
    // Vertices at one position matter to how close a build can come to its budget, so the budget
    // check below gets the size of the largest such group.
    const std::size_t largestGroup = LargestCoincidentGroup(mesh.vertices, source);
    // Edges are matched by position, not by index. A UV seam or a split edge has separate vertices
    // on its two sides and would otherwise count as open.
    const bool closed = OpenEdgesByPosition(mesh.vertices, source) == 0;
    // The analysis runs once and each level is built from the same order.
    SimplifiedMeshBuilder builder(mesh, ComputeCollapseOrder(AnalysisInputOf(mesh)));
    const auto n = static_cast<double>(mesh.vertices.size());
    for (double level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The cast drops the fraction, so the budget is never rounded up.
        const auto target = static_cast<std::int32_t>(n * level);
        const MeshView* view = builder.Build(target);
        // ASSERT_NE returns without a value and cannot be used in a function that returns the
        // builder. The failure is recorded by hand and the next level still runs.
        if (!view) {
            ADD_FAILURE() << "nothing built";
            continue;
        }
        const std::vector<std::uint32_t> indices = ConcatenatedIndices(*view);
        EXPECT_TRUE(ReachedVertexBudget(static_cast<std::size_t>(target), view->vertices.size(), largestGroup))
            << "kept " << view->vertices.size() << " of " << target << " (largest group " << largestGroup << ")";
        EXPECT_EQ(FacesAtOnePosition(view->vertices, indices), 0u);
        // A source with open borders may keep them; closure is required only where the source had
        // it.
        if (closed) {
            EXPECT_EQ(OpenEdgesByPosition(view->vertices, indices), 0u);
        }
    }
    return builder;
}

TEST(RealMeshes, UvSeamedSphereWithPolesReachesEveryBudgetClosed) {
    MeshChannels sphere = UvSphere(48, 32);
    // CheckLevels looks at closure only for a closed source, so without this check an open sphere
    // would pass unnoticed.
    ASSERT_EQ(OpenEdgesByPosition(sphere.vertices, ConcatenatedIndices(sphere)), 0u);
    CheckLevels(sphere);
}

TEST(RealMeshes, ModelWrittenPerFaceAsStlAndPerCornerAsPly) {
    struct Case {
        const char* file;
        MeshChannels model;
        void (*write)(const std::filesystem::path&, const MeshChannels&);
    } cases[] = {
        {"torus.stl", Torus(40, 20), WriteStlPerFace},
        {"sphere.stl", UvSphere(32, 20), WriteStlPerFace},
        {"torus.ply", Torus(40, 20), WritePlyPerCorner},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = TempFile(c.file);
        c.write(path, c.model);
        MeshChannels loaded = LoadMeshFile(path.string());
        // The model is in memory by now, so the file goes before any check can fail and end the
        // test.
        std::filesystem::remove(path);
        // Split as written: faces share a vertex only where they lie in one plane.
        ASSERT_GT(loaded.vertices.size(), 3 * c.model.vertices.size());
        CheckLevels(loaded);
    }
}

TEST(RealMeshes, SlabKeepsItsSharpCornersAtEveryLevel) {
    MeshChannels slab = Slab();
    const Float3 size = BoundsSize(slab);
    // The unscaled cube reaches from -1 to 1, so a scale of 2 gives a width of 4 and puts the
    // corners at x = 2 and x = -2.
    ASSERT_FLOAT_EQ(size.x, 4.0f);
    SimplifiedMeshBuilder builder = CheckLevels(slab);
    const auto n = static_cast<double>(slab.vertices.size());
    for (double level : kLevels) {
        const MeshView* view = builder.Build(static_cast<std::int32_t>(n * level));
        ASSERT_NE(view, nullptr);
        // The sides are split, so several vertices can lie on one corner; the set counts each
        // position once. Exact comparison works because 2, 0.5 and 0.125 are powers of two and
        // scale without rounding, and a surviving corner has to sit exactly where it was.
        std::set<std::tuple<float, float, float>> corners;
        for (const Float3& p : view->vertices)
            if (std::fabs(p.x) == 2.0f && std::fabs(p.y) == 0.5f && std::fabs(p.z) == 0.125f)
                corners.insert({p.x, p.y, p.z});
        EXPECT_EQ(corners.size(), 8u) << "level " << level;
    }
}

TEST(RealMeshes, ManySmallPartsReachTheirBudgets) { CheckLevels(ManyParts(), {0.5, 0.25, 0.1}); }

// A file without triangles is refused by name, by the loader and by the compare tool.
TEST(RealMeshes, FileWithoutTrianglesIsRefusedByName) {
    const auto path = TempFile("lines.obj");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is loaded. The `l` records are line elements, which give no faces.
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\n";
    try {
        LoadMeshFile(path.string());
        // Reached only when loading did not throw. An exception of another type is not caught here
        // and fails the test by itself.
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    const auto err = TempFile("lines.err");
    // The tool is taken from the build directory; its normal output is dropped and its error
    // output kept in a file for the check below.
    const std::string command = std::string(HALL_BINARY_DIR) + "/tools/simplify-compare/simplify-compare --mesh " +
                                path.string() + " > /dev/null 2> " + err.string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and the exit code can be read from it only after a normal
    // exit. A shell that cannot find the tool reports 127, so the 1 below also proves that the
    // tool ran.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find(path.string() + " holds no triangles"), std::string::npos) << message;
    std::filesystem::remove(path);
    std::filesystem::remove(err);
}

// Recomputing only what a collapse changed gives exactly the order a full recompute gives,
// on meshes with poles and fans (where the saving is), seams and split files.
TEST(RealMeshes, RecomputingOnlyWhatChangedGivesTheFullRecomputeOrder) {
    MeshChannels fan;
    fan.subMeshes.emplace_back();
    // The hub of the fan is vertex 0; the rim follows as vertices 1 to 80.
    fan.vertices.push_back({0, 0.1f, 0});
    for (int i = 0; i < 80; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / 80.0f;
        // Radius and height change in cycles of 3 and 5, so the spokes are not all alike.
        float r = 1.0f + 0.1f * static_cast<float>(i % 3);
        fan.vertices.push_back({r * std::cos(a), 0.02f * static_cast<float>(i % 5), r * std::sin(a)});
        // The modulo closes the ring: i = 79 gives the triangle 0, 1, 80.
        fan.subMeshes[0].insert(fan.subMeshes[0].end(), {0, 1 + (i + 1) % 80, 1 + i});
    }
    fan.normals.assign(fan.vertices.size(), {0, 1, 0});
    fan.uv.assign(fan.vertices.size(), {0, 0});
    const auto stl = TempFile("order.stl");
    WriteStlPerFace(stl, UvSphere(24, 16));
    MeshChannels split = LoadMeshFile(stl.string());
    std::filesystem::remove(stl);
    // The sphere once more with every position one vertex: its poles are single vertices with
    // 64 neighbours.
    MeshChannels welded = UvSphere(64, 40);
    // Only the index list is replaced. The vertex array keeps its length, with duplicates that no
    // triangle uses any more.
    const std::vector<std::uint32_t> weldedIndices = WeldedByPosition(welded, ConcatenatedIndices(welded));
    welded.subMeshes[0].assign(weldedIndices.begin(), weldedIndices.end());
    struct Case {
        const char* name;
        MeshChannels mesh;
    } cases[] = {{"sphere", UvSphere(64, 40)}, {"welded sphere", welded}, {"fan", fan}, {"slab", Slab()},
                 {"split file", split},        {"grid", NoisyGrid(40)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisInput in = AnalysisInputOf(c.mesh);
        CollapseOrder orders[2];
        // Pass 0 recomputes only what changed and pass 1 everything, each with its own analysis of
        // the same input.
        for (int full = 0; full < 2; ++full) {
            CollapseAnalysis a(in);
            // Chosen before the costs and collapses are worked out. The steps that follow build on
            // each other: graph, initial costs, collapses, and last the finished order.
            a.set_fullRecompute(full == 1);
            a.BuildGraph();
            a.ComputeInitialCosts();
            a.CollapseAll();
            orders[full] = a.TakeOrder();
        }
        EXPECT_EQ(orders[0].vertexPermutation, orders[1].vertexPermutation);
        EXPECT_EQ(orders[0].vertexMapping, orders[1].vertexMapping);
    }
}

// The collapse order of a few meshes, pinned by a hash of both tables and of one build's
// indices: speed work on the analysis must not move a single collapse.
std::uint64_t Fnv(std::uint64_t h, std::span<const std::int32_t> values) {
    for (std::int32_t v : values) {
        // As an unsigned value a negative entry shifts in a defined way: -1 becomes 0xffffffff and
        // is hashed as four bytes of 0xff.
        auto x = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) {
            // This is FNV-1a: the byte is mixed in first and the product with the 64-bit FNV prime
            // follows. Shifting takes the low byte first whatever the byte order of the machine,
            // so pinned values do not depend on it.
            h ^= (x >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

TEST(RealMeshes, CollapseOrderOfKnownMeshesIsPinned) {
    MeshChannels welded = UvSphere(64, 40);
    const std::vector<std::uint32_t> weldedIndices = WeldedByPosition(welded, ConcatenatedIndices(welded));
    welded.subMeshes[0].assign(weldedIndices.begin(), weldedIndices.end());
    // Two overlapping spheres of opposite sign, so that cheaper and dearer vertices both take part
    // in the pinned order.
    const std::vector<StructRelevanceSphere> spheres = {
        {Matrix4::TRS({0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}), -0.5f},
        {Matrix4::TRS({0.5f, 0, 0}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f}), 2.0f}};
    struct Case {
        const char* name;
        MeshChannels mesh;
        // The values are given as edge length, curvature and border: {false, true, 2.0f} turns off
        // only the length term.
        SimplifierOptions options;
        bool withSpheres;
        std::uint64_t hash;
    } cases[] = {
        {"grid", MakeProcedural("grid", 10000).mesh, {}, false, 0xf510c84d51bb3611ull},
        {"sphere", MakeProcedural("sphere", 10000).mesh, {}, false, 0x42cabef138331688ull},
        {"welded sphere", welded, {}, false, 0x81af66b0e6f5dda5ull},
        {"slab", Slab(), {}, false, 0x4427ce66e9431d90ull},
        {"many parts", ManyParts(), {}, false, 0x9dea21019cf7e055ull},
        {"grid, border 1", NoisyGrid(30), {true, true, 1.0f}, false, 0xf3d1f86862809f1ull},
        {"sphere, no length", UvSphere(32, 20), {false, true, 2.0f}, false, 0xb16cc22a59f7fa53ull},
        {"torus, no curvature", Torus(32, 16), {true, false, 2.0f}, false, 0x5f8716d72bda3c00ull},
        {"grid with spheres", NoisyGrid(30), {}, true, 0xc3eedf67c07217b3ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisInput in = AnalysisInputOf(c.mesh);
        in.options = c.options;
        if (c.withSpheres) {
            // The object is treated as standing at the origin without rotation or scale, so world
            // and local positions agree.
            in.worldPositions = in.positions;
            in.spheres = spheres;
        }
        CollapseOrder order = ComputeCollapseOrder(in);
        std::uint64_t h = 14695981039346656037ull;
        // Both tables are hashed before the order is moved into the builder. The hash runs on from
        // one table to the next, so their sequence is part of the pinned value.
        h = Fnv(h, order.vertexPermutation);
        h = Fnv(h, order.vertexMapping);
        SimplifiedMeshBuilder builder(c.mesh, std::move(order));
        // An integer division: a mesh of 961 vertices is built with a budget of 240.
        const MeshView* view = builder.Build(static_cast<std::int32_t>(c.mesh.vertices.size() / 4));
        ASSERT_NE(view, nullptr);
        for (const auto& list : view->subMeshes) h = Fnv(h, list);
        // On a mismatch the message gives the new hash in the notation of the table above.
        EXPECT_EQ(h, c.hash) << std::hex << "0x" << h << "ull";
    }
}

}  // namespace
