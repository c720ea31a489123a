#pragma once
// The mutable vertex/face graph behind ComputeCollapseOrder. Exposed so that tests can look
// at costs and targets between steps.
//
// Vertices at one position (UV and normal seams, files written per face or per corner) are one
// node of the graph: borders, curvature and edges are judged by position, and a node's members
// leave together, each onto the member of the target node that continues its side of the seam.
// A member whose side does not reach the target takes the closest member there and adds the
// seam cost B * ((1 - n.n) + 2 |duv|) to the edge, so sharp or textured seams hold while split
// files with matching attributes simplify freely. Members left without faces leave at once.
// A node is named by its lowest member id; the other members' own slots stay empty.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "mesh/collapse_order.h"
#include "mesh/heap.h"
#include "mesh/small_int_list.h"

namespace Sindrel {

constexpr float MAX_VERTEX_COLLAPSE_COST = 10000000.0f;
// Vertices with at least this many neighbours keep their candidates' measures between collapses;
// smaller ones are costed whole on the searched, four-wide path, which is cheaper for them.
constexpr std::int32_t kKeptCandidatesFrom = 17;
// Up to this many neighbours, a vertex's side faces are filed by searching its neighbour list.
constexpr std::size_t kSearchedNeighborsUpTo = 16;
// Up to this many faces (and kSearchedNeighborsUpTo neighbours), a vertex is costed with its
// side faces as bitmasks and its scratch on the stack.
constexpr std::size_t kSmallFaces = 16;

// What the cost rule reads of a face, kept apart from the bookkeeping so that the scans over a
// vertex's faces touch few cache lines.
struct FaceShape {
    std::int32_t _indices[3] = {0, 0, 0};  // corner nodes
    Float3 _normal;

    bool HasVertex(std::int32_t v) const { return _indices[0] == v || _indices[1] == v || _indices[2] == v; }
};

struct Triangle {
    std::int32_t _corners[3] = {0, 0, 0};  // corner vertices, the ids the mesh's lists hold
    std::int32_t _faceIndex[3] = {0, 0, 0};
    std::int32_t _subMeshIndex = 0;
    // Faces with two corners at one position have no area and take no part in the graph;
    // they stay in the index lists and the build drops them.
    bool attached = false;
};

struct HeapEntry {
    float cost;
    std::int32_t id;
};
// Vertex ordering: a stands above b only when its cost is strictly smaller.
struct CostLess {
    bool operator()(const HeapEntry& a, const HeapEntry& b) const { return a.cost < b.cost; }
};
// What costing reads of a vertex, within half a cache line: a collapse touches many
// vertices, each once.
struct alignas(32) VertexState {
    Float3 position;
    float bias = 0;
    float cost = 0;
    std::int32_t target = -1;
    std::int32_t memberCount = 0;  // per node: size of its member list
};
struct HeapIndexRef {
    std::vector<std::int32_t>* slots;
    std::int32_t& operator()(const HeapEntry& e) const { return (*slots)[static_cast<std::size_t>(e.id)]; }
};

class CollapseAnalysis {
public:
    explicit CollapseAnalysis(const AnalysisInput& input);

    // Graph construction: coincident links, then faces in global order.
    void BuildGraph();
    // Initial costs by the parallel job over flat records.
    void ComputeInitialCosts();
    // The greedy collapse loop; fills the order.
    void CollapseAll();
    // The first `count` node removals of the loop only (tests).
    void CollapseSteps(std::int32_t count);
    // Recompute every touched node's cost from scratch instead of only what a collapse changed
    // (tests: both must give the same order).
    void set_fullRecompute(bool v) { fullRecompute_ = v; }
    bool Removed(std::int32_t v) const { return order_.vertexPermutation[static_cast<std::size_t>(v)] != -1; }
    float Bias(std::int32_t v) const { return state_[static_cast<std::size_t>(v)].bias; }

    CollapseOrder TakeOrder() { return std::move(order_); }

    // Inspection and single steps (tests).
    float Cost(std::int32_t v) const { return state_[static_cast<std::size_t>(v)].cost; }
    std::int32_t Target(std::int32_t v) const { return state_[static_cast<std::size_t>(v)].target; }
    const SmallIntList& Neighbors(std::int32_t v) const { return lists_[static_cast<std::size_t>(v)].neighbors; }
    const SmallIntList& Faces(std::int32_t v) const { return lists_[static_cast<std::size_t>(v)].faces; }
    // The node a vertex belongs to, and a node's members that still have faces.
    std::int32_t NodeOf(std::int32_t v) const { return node_[static_cast<std::size_t>(v)]; }
    const SmallIntList& Members(std::int32_t node) const { return members_[static_cast<std::size_t>(node)]; }
    bool IsBorder(std::int32_t v) const;
    float ComputeEdgeCollapseCost(std::int32_t u, std::int32_t v, float relevanceBias);
    void ComputeEdgeCostAtVertex(std::int32_t v);

private:
    struct FaceRecord {
        std::int32_t indices[3];
        Float3 normal;
        std::int32_t id;
        bool Has(std::int32_t v) const { return indices[0] == v || indices[1] == v || indices[2] == v; }
    };
    void GatherFaces(std::int32_t u);
    float SeamCost(std::int32_t u, std::int32_t v) const;
    // The member of node q that member u of node p moves onto: the one it shares a face with,
    // else the one closest in normal and UV. `seam` receives the cost of a move across a seam.
    std::int32_t TargetMember(std::int32_t p, std::int32_t u, std::int32_t q, float* seam) const;
    float SeamTerm(std::int32_t p, std::int32_t q) const;
    // The member of node p at face f's corner.
    std::int32_t CornerMember(std::int32_t f, std::int32_t p) const;
    void SeamTerms(std::int32_t p, std::span<const std::int32_t> ids, std::span<const std::int32_t> sharingStart,
                   std::span<const std::int32_t> sharingMembers, float* out) const;
    // The sum over p's members not in sharing_ of their cheapest move onto a member of q.
    float SeamSum(std::int32_t p, std::int32_t q) const;
    void AssignRanks(std::span<const std::int32_t> vertices, std::span<const std::int32_t> targets);
    void DetachFacelessMembers();
    // One neighbour as a collapse target: what its cost needs from v's faces.
    struct Candidate {
        std::int32_t id = -1;
        std::int32_t sideCount = 0;        // v's faces that also use it
        std::int32_t sides[2] = {-1, -1};  // the first two of them
        float curvature = 0;               // largest face term before the 0.001 floor
        std::int32_t steepest = -1;        // the face giving it
    };
    // Measures from the faces GatherFaces collected.
    void MeasureCandidate(Candidate& e) const;
    struct CostContext {
        float bias = 0;
        bool curvatureTerm = false;
        bool border = false;
        bool seamNode = false;
    };
    // seamTerm: v's seam term onto m, added when v holds a seam.
    float CandidateCost(std::int32_t v, Float3 pv, std::int32_t m, float rawCurvature, std::int32_t sideCount,
                        const CostContext& k, float seamTerm) const;
    float CostAtLength(std::int32_t v, std::int32_t m, float length, float rawCurvature, std::int32_t sideCount,
                       const CostContext& k, float seamTerm) const;
    void ChooseTarget(std::int32_t v, std::span<const Candidate> candidates);
    void CostSmallVertex(std::int32_t v);
    template <std::size_t Groups>
    void CostSmallVertexIn(std::int32_t v);
    void UpdateCostAtVertex(std::int32_t v, std::span<const std::int32_t> destroyed,
                            std::span<const std::int32_t> changed);
    bool GatheredIsBorder(std::int32_t u) const;
    float GatheredEdgeCost(std::int32_t u, std::int32_t v, float relevanceBias, bool border);
    void AddFace(std::int32_t subMesh, std::int32_t a, std::int32_t b, std::int32_t c, bool attach);
    void Collapse(std::int32_t u, std::int32_t v);
    void DestroyTriangle(std::int32_t f, std::int32_t leaving);
    void ReplaceVertex(std::int32_t f, std::int32_t u, std::int32_t v);
    void RemoveIfNonNeighbor(std::int32_t a, std::int32_t b);
    void FinishOrder();

    AnalysisInput input_;
    std::int32_t n_ = 0;
    std::int32_t nextRank_ = 0;
    bool fullRecompute_ = false;
    bool heapFilled_ = false;
    float meshSize_ = 1.0f;
    CollapseOrder order_;

    // A vertex's neighbours and faces side by side: every step that reads one reads the other.
    struct VertexLists {
        SmallIntList neighbors;
        SmallIntList faces;
    };
    std::vector<VertexLists> lists_;
    std::vector<FaceShape> shapes_;  // per face, beside triangles_
    std::vector<Triangle> triangles_;
    std::vector<VertexState> state_;
    // Heap slots apart from the vertex records: every sift writes one per level, and a compact
    // table keeps those writes in cache on large meshes.
    std::vector<std::int32_t> heapSlot_;
    Heap<HeapEntry, CostLess, HeapIndexRef> heap_{CostLess{}, HeapIndexRef{&heapSlot_}};
    std::vector<std::int32_t> tmpVertices_;
    std::vector<std::int32_t> tmpTriangles_;
    std::vector<FaceRecord> scratchFaces_;
    std::vector<Float3> scratchSides_;

    std::vector<std::int32_t> group_;        // per vertex: lowest id at its position
    std::vector<std::int32_t> node_;         // per vertex: its node
    std::vector<SmallIntList> members_;      // per node: members that have faces, ascending
    std::vector<std::int32_t> memberFaces_;  // per vertex: faces it is a corner of
    std::vector<std::int32_t> faceless_;     // members that lost their last face in this collapse
    mutable std::vector<std::int32_t> sharing_;
    mutable std::vector<float> seamSoa_;
    mutable std::vector<std::uint8_t> seamSkip_;
    std::vector<std::int32_t> seamIds_, seamStart_, seamMembers_;
    std::vector<float> seamTerms_;
    std::vector<char> unitStart_;  // per rank: the lowest rank of a removal unit
    std::vector<std::int32_t> scratchMembers_, scratchTargets_;
    std::vector<std::vector<Candidate>> candidates_;  // per node, in neighbour order
    std::vector<char> candidatesValid_;
    std::vector<std::int32_t> touchedFaces_, changedHere_, changedFaces_;
    std::vector<Candidate> fresh_;
    std::vector<std::int32_t> scratchSideCounts_, scratchSideFaces_;
    std::vector<float> scratchPairs_;
    std::vector<float> scratchNormals_;
    struct NeighborSlot {
        std::uint32_t stamp = 0;
        std::int32_t index = 0;
    };
    std::vector<NeighborSlot> neighborSlot_;  // per vertex: its slot in the list being costed
    std::uint32_t slotStamp_ = 0;
};

// The edge cost of v onto candidate m from its measures; every recompute goes through here, so
// all of them agree to the bit.
inline float CollapseAnalysis::CandidateCost(std::int32_t v, Float3 pv, std::int32_t m, float rawCurvature,
                                             std::int32_t sideCount, const CostContext& k, float seamTerm) const {
    const float length =
        input_.options.useEdgeLength ? Distance(state_[static_cast<std::size_t>(m)].position, pv) / meshSize_ : 1.0f;
    return CostAtLength(v, m, length, rawCurvature, sideCount, k, seamTerm);
}

// The same with the edge's relative length already taken (1 without edge lengths).
inline float CollapseAnalysis::CostAtLength(std::int32_t v, std::int32_t m, float length, float rawCurvature,
                                            std::int32_t sideCount, const CostContext& k, float seamTerm) const {
    const SimplifierOptions& o = input_.options;
    float c;
    if (o.useEdgeLength && length < std::numeric_limits<float>::denorm_min()) {
        c = SeamCost(v, m);
    } else {
        float curvature = 0.001f;
        if (k.curvatureTerm) curvature = curvature > rawCurvature ? curvature : rawCurvature;
        if (k.border && sideCount >= 2) curvature = 1.0f;
        if (k.border && o.borderCurvature > 1.0f) curvature = o.borderCurvature;
        c = length * (curvature + k.bias);
    }
    if (k.seamNode) c += seamTerm;
    return c;
}

// Relevance bias of a world position: the relevance of the last sphere containing it, else 0.
float RelevanceBias(Float3 worldPosition, std::span<const Matrix4> inverseSpheres,
                    std::span<const StructRelevanceSphere> spheres);

}  // namespace Sindrel
