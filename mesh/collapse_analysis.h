#pragma once
// The mutable vertex/face graph behind ComputeCollapseOrder. Exposed so that tests can look
// at costs and targets between steps.
#include <cstdint>
#include <vector>

#include "mesh/collapse_order.h"
#include "mesh/heap.h"
#include "mesh/small_int_list.h"

namespace Sindrel {

constexpr float MAX_VERTEX_COLLAPSE_COST = 10000000.0f;

struct Triangle {
    std::int32_t _indices[3] = {0, 0, 0};
    std::int32_t _faceIndex[3] = {0, 0, 0};
    Float3 _normal;
    std::int32_t _subMeshIndex = 0;
    // Faces with a repeated corner have no area and take no part in the graph; they stay in
    // the index lists and are handled by the build.
    bool attached = false;

    bool HasVertex(std::int32_t v) const { return _indices[0] == v || _indices[1] == v || _indices[2] == v; }
};

struct HeapEntry {
    float cost;
    std::int32_t id;
};
// Vertex ordering: a stands above b only when its cost is strictly smaller.
struct CostLess {
    bool operator()(const HeapEntry& a, const HeapEntry& b) const { return a.cost < b.cost; }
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
    // The first `count` steps of the loop only (tests).
    void CollapseSteps(std::int32_t count);
    bool Removed(std::int32_t v) const { return order_.vertexPermutation[static_cast<std::size_t>(v)] != -1; }
    float Bias(std::int32_t v) const { return bias_[static_cast<std::size_t>(v)]; }

    CollapseOrder TakeOrder() { return std::move(order_); }

    // Inspection and single steps (tests).
    float Cost(std::int32_t v) const { return cost_[static_cast<std::size_t>(v)]; }
    std::int32_t Target(std::int32_t v) const { return target_[static_cast<std::size_t>(v)]; }
    const SmallIntList& Neighbors(std::int32_t v) const { return neighbors_[static_cast<std::size_t>(v)]; }
    const SmallIntList& Faces(std::int32_t v) const { return faces_[static_cast<std::size_t>(v)]; }
    bool IsBorder(std::int32_t v) const;
    float ComputeEdgeCollapseCost(std::int32_t u, std::int32_t v, float relevanceBias);
    void ComputeEdgeCostAtVertex(std::int32_t v);

private:
    struct FaceRecord {
        std::int32_t indices[3];
        Float3 normal;
    };
    void GatherFaces(std::int32_t u);
    float SeamCost(std::int32_t u, std::int32_t v) const;
    bool GatheredIsBorder(std::int32_t u) const;
    float GatheredEdgeCost(std::int32_t u, std::int32_t v, float relevanceBias, bool border);
    void AddFace(std::int32_t subMesh, std::int32_t a, std::int32_t b, std::int32_t c);
    void Collapse(std::int32_t u, std::int32_t v);
    void DestroyTriangle(std::int32_t f);
    void ReplaceVertex(std::int32_t f, std::int32_t u, std::int32_t v);
    void RemoveIfNonNeighbor(std::int32_t a, std::int32_t b);
    void ModifyInHeap(std::int32_t v);

    AnalysisInput input_;
    std::int32_t n_ = 0;
    std::int32_t collapsed_ = 0;
    bool heapFilled_ = false;
    float meshSize_ = 1.0f;
    CollapseOrder order_;

    std::vector<SmallIntList> neighbors_;
    std::vector<SmallIntList> faces_;
    std::vector<Triangle> triangles_;
    std::vector<Float3> positions_;
    std::vector<float> bias_;
    std::vector<float> cost_;
    std::vector<std::int32_t> target_;
    std::vector<std::int32_t> heapIndex_;
    Heap<HeapEntry, CostLess, HeapIndexRef> heap_{CostLess{}, HeapIndexRef{&heapIndex_}};
    std::vector<std::int32_t> tmpVertices_;
    std::vector<std::int32_t> tmpTriangles_;
    std::vector<FaceRecord> scratchFaces_;
    std::vector<Float3> scratchSides_;
    std::vector<std::int32_t> scratchSideStart_;
    std::vector<std::int32_t> scratchSideFaces_;
    std::vector<float> scratchPairs_;
};

// Relevance bias of a world position: the relevance of the last sphere containing it, else 0.
float RelevanceBias(Float3 worldPosition, std::span<const Matrix4> inverseSpheres,
                    std::span<const StructRelevanceSphere> spheres);

}  // namespace Sindrel
