#pragma once
// The simplifier as a component: analyses the mesh of the object it sits on once, then builds
// engine meshes of any vertex count from the collapse order.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/render/mesh.h"
#include "mesh/collapse_order.h"
#include "mesh/simplified_mesh_builder.h"

namespace Sindrel {

// A region whose detail is kept longer (positive relevance) or given up sooner (negative).
struct RelevanceSphere {
    bool Expanded = false;
    engine::Vector3 Position;
    engine::Quaternion Rotation;
    engine::Vector3 Scale{1, 1, 1};
    float Relevance = 0.0f;

    void SetDefault(engine::Transform* target, float fRelevance);
    StructRelevanceSphere ToRecord() const;
};

class Simplifier final : public engine::Component {
public:
    // Accepted for scripts; the computation never calls it.
    using ProgressDelegate = engine::Delegate<void(std::string strTitle, std::string strProgressMessage, float fT)>;

    static constexpr float MAX_VERTEX_COLLAPSE_COST = 10000000.0f;

    // The computation as a two-step sequence: the first step does all the work.
    class Steps {
    public:
        bool MoveNext();

    private:
        friend class Simplifier;
        std::function<void()> work_;
        int step_ = 0;
    };

    Steps ProgressiveMesh(engine::GameObject* gameObject, std::shared_ptr<engine::Mesh> sourceMesh,
                          const std::vector<RelevanceSphere>& aRelevanceSpheres,
                          std::string strProgressDisplayObjectName, ProgressDelegate progress);

    // Fills meshOut with a version of the source keeping nVertices vertices; nothing below 3
    // vertices or before the analysis.
    void ComputeMeshWithVertexCount(engine::GameObject* gameObject, engine::Mesh* meshOut, int nVertices);

    bool UseEdgeLength() const { return options_.useEdgeLength; }
    void set_UseEdgeLength(bool v) { options_.useEdgeLength = v; }
    bool UseCurvature() const { return options_.useCurvature; }
    void set_UseCurvature(bool v) { options_.useCurvature = v; }
    float BorderCurvature() const { return options_.borderCurvature; }
    void set_BorderCurvature(float v) { options_.borderCurvature = v; }

    int originalMeshVertexCount() const { return order_.originalMeshVertexCount; }
    float originalMeshSize() const { return order_.originalMeshSize; }
    const CollapseOrder& collapseOrder() const { return order_; }

    // Added by MeshSimplify as a helper nobody should see in the scene.
    bool hidden = false;

private:
    void Compute(engine::GameObject* gameObject, const std::vector<RelevanceSphere>& spheres);

    SimplifierOptions options_;
    std::shared_ptr<engine::Mesh> meshOriginal_;
    CollapseOrder order_;
    std::unique_ptr<SimplifiedMeshBuilder> builder_;
};

}  // namespace Sindrel
