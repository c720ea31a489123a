/*
 * Connects engine meshes to the collapse analysis and the mesh builder. ProgressiveMesh only
 * packages the work; the first MoveNext stores the source mesh and runs Compute, which converts
 * the mesh and spheres into analysis input and keeps the resulting order.
 * ComputeMeshWithVertexCount then creates a builder from that order on first use, asks it for a
 * view and copies the view into an engine mesh. A new analysis discards the builder, so the order
 * and the builder's channel copies stay paired.
 */
#include "mesh/simplifier.h"

#include "engine/render/mesh_components.h"
#include "mesh/local_to_world.h"

namespace Sindrel {

namespace {

// Copies by row and column through each type's own accessors, so the two types need not share a
// storage layout.
Matrix4 ToMatrix4(const engine::Matrix4x4& m) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.at(row, col) = m.m[row][col];
    return r;
}
engine::Matrix4x4 ToMatrix4x4(const Matrix4& m) {
    engine::Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.m[row][col] = m.at(row, col);
    return r;
}
Float3 ToFloat3(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

// A channel the engine mesh returns empty stays empty here, which the builder reads as absent.
// Everything is copied, so the result does not depend on the engine mesh afterwards.
MeshChannels ReadChannels(const engine::Mesh& mesh) {
    MeshChannels c;
    for (const auto& p : mesh.vertices()) c.vertices.push_back(ToFloat3(p));
    for (const auto& p : mesh.normals()) c.normals.push_back(ToFloat3(p));
    for (const auto& t : mesh.tangents()) c.tangents.push_back({t.x, t.y, t.z, t.w});
    for (const auto& t : mesh.uv()) c.uv.push_back({t.x, t.y});
    for (const auto& t : mesh.uv2()) c.uv2.push_back({t.x, t.y});
    for (const auto& k : mesh.colors32()) c.colors32.push_back({k.r, k.g, k.b, k.a});
    for (const auto& w : mesh.boneWeights())
        c.boneWeights.push_back(
            {{w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3}, {w.weight0, w.weight1, w.weight2, w.weight3}});
    for (const auto& m : mesh.bindposes()) c.bindPoses.push_back(ToMatrix4(m));
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& list = mesh.GetTriangles(s);
        c.subMeshes.emplace_back(list.begin(), list.end());
    }
    return c;
}

}  // namespace

// Places the sphere one unit up the world's y axis from the target, whatever the target's
// rotation: a target at (2, 0, 3) gives (2, 1, 3). The target must not be null.
void RelevanceSphere::SetDefault(engine::Transform* target, float fRelevance) {
    Expanded = true;
    Position = target->position() + engine::Vector3{0, 1, 0};
    Rotation = target->rotation();
    Scale = {1, 1, 1};
    Relevance = fRelevance;
}

StructRelevanceSphere RelevanceSphere::ToRecord() const {
    return {Matrix4::TRS(ToFloat3(Position), {Rotation.x, Rotation.y, Rotation.z, Rotation.w}, ToFloat3(Scale)),
            Relevance};
}

bool Simplifier::Steps::MoveNext() {
    // The counter rises before the work runs, so work that throws is not run again: the next call
    // returns false. In the normal case the first call returns true and the second false.
    if (step_++ == 0) {
        if (work_) work_();
        return true;
    }
    return false;
}

Simplifier::Steps Simplifier::ProgressiveMesh(engine::GameObject* gameObject, std::shared_ptr<engine::Mesh> sourceMesh,
                                              const std::vector<RelevanceSphere>& aRelevanceSpheres,
                                              std::string /*strProgressDisplayObjectName*/,
                                              ProgressDelegate /*progress*/) {
    Steps steps;
    // Nothing is computed until the first MoveNext, so option changes made before then still
    // count. The spheres are copied and the mesh is shared, but `this` and gameObject are plain
    // pointers and must outlive that first step.
    steps.work_ = [this, gameObject, sourceMesh, aRelevanceSpheres] {
        meshOriginal_ = sourceMesh;
        Compute(gameObject, aRelevanceSpheres);
    };
    return steps;
}

void Simplifier::Compute(engine::GameObject* gameObject, const std::vector<RelevanceSphere>& spheres) {
    const engine::Mesh& mesh = *meshOriginal_;
    std::vector<Float3> positions;
    for (const auto& p : mesh.vertices()) positions.push_back(ToFloat3(p));
    std::vector<Float3> normals;
    for (const auto& p : mesh.normals()) normals.push_back(ToFloat3(p));
    std::vector<Float2> uv;
    for (const auto& t : mesh.uv()) uv.push_back({t.x, t.y});

    std::vector<StructRelevanceSphere> records;
    for (const auto& s : spheres) records.push_back(s.ToRecord());

    // World positions serve only the relevance spheres.
    std::vector<Float3> world(positions.size());
    // Without spheres or an object, `world` keeps its default entries and still has one per
    // vertex.
    if (!records.empty() && gameObject) {
        if (auto* skinned = gameObject->GetComponent<engine::SkinnedMeshRenderer>()) {
            std::vector<Matrix4> bones;
            // An empty bone entry gets the identity instead of being skipped, because the weights
            // refer to bones by index and a gap would shift all later ones.
            for (const auto& bone : skinned->bones())
                bones.push_back(bone ? ToMatrix4(bone->localToWorldMatrix()) : Matrix4::Identity());
            std::vector<Matrix4> bindPoses;
            for (const auto& m : mesh.bindposes()) bindPoses.push_back(ToMatrix4(m));
            std::vector<BoneWeight> weights;
            for (const auto& w : mesh.boneWeights())
                weights.push_back({{w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3},
                                   {w.weight0, w.weight1, w.weight2, w.weight3}});
            LocalToWorldTransformation::TransformSkinned(bones, bindPoses, weights, positions, world);
        }
        // This test does not depend on the skinned one. An object with both components runs both
        // transforms on the same `world`, the static one last.
        if (gameObject->GetComponent<engine::MeshFilter>())
            LocalToWorldTransformation::TransformStatic(ToMatrix4(gameObject->transform()->localToWorldMatrix()),
                                                        positions, world);
    }

    AnalysisInput input;
    input.positions = positions;
    input.normals = normals;
    input.uv = uv;
    std::vector<std::vector<std::int32_t>> lists;
    // Submesh order is kept as in the mesh. ReadChannels uses the same order for the builder, so
    // submesh s means the same in the analysis and in the output.
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& list = mesh.GetTriangles(s);
        lists.emplace_back(list.begin(), list.end());
    }
    for (const auto& list : lists) input.subMeshes.emplace_back(list);
    engine::Vector3 size = mesh.bounds().size();
    input.boundsSize = {size.x, size.y, size.z};
    input.worldPositions = world;
    input.spheres = records;
    input.options = options_;

    // A refused mesh leaves no order behind, so no build can pair it with another mesh.
    builder_.reset();
    order_ = CollapseOrder{};
    order_ = ComputeCollapseOrder(input);
}

void Simplifier::ComputeMeshWithVertexCount(engine::GameObject* gameObject, engine::Mesh* meshOut, int nVertices) {
    // The count is negative until an analysis succeeds, so this test also keeps meshOriginal_ from
    // being used before it is set.
    if (nVertices < 3 || order_.originalMeshVertexCount < 0 || !meshOut) return;
    // The source's channels are read once, on the first build.
    if (!builder_) builder_ = std::make_unique<SimplifiedMeshBuilder>(ReadChannels(*meshOriginal_), order_);
    // Build runs before meshOut is touched, so an exception from a bad index leaves the output
    // mesh as it was.
    const MeshView* view = builder_->Build(nVertices);
    if (!view) return;

    auto toVector3 = [](std::span<const Float3> in) {
        std::vector<engine::Vector3> out;
        out.reserve(in.size());
        for (const auto& p : in) out.push_back({p.x, p.y, p.z});
        return out;
    };
    // The view points into the builder's own copies, so clearing the output cannot disturb the
    // data about to be written. Clearing also matters because absent channels are skipped below
    // and would otherwise keep their old contents.
    meshOut->Clear();
    // The submesh count is set before the SetTriangles calls at the end, which address submeshes
    // by index.
    meshOut->set_subMeshCount(static_cast<int>(view->subMeshes.size()));
    auto vertices = toVector3(view->vertices);
    meshOut->SetVertices(vertices);
    if (!view->normals.empty()) meshOut->SetNormals(toVector3(view->normals));
    if (!view->tangents.empty()) {
        std::vector<engine::Vector4> t;
        for (const auto& v : view->tangents) t.push_back({v.x, v.y, v.z, v.w});
        meshOut->SetTangents(t);
    }
    auto toVector2 = [](std::span<const Float2> in) {
        std::vector<engine::Vector2> out;
        for (const auto& v : in) out.push_back({v.x, v.y});
        return out;
    };
    if (!view->uv.empty()) meshOut->SetUVs(toVector2(view->uv));
    if (!view->uv2.empty()) meshOut->SetUV2s(toVector2(view->uv2));
    if (!view->colors32.empty()) {
        std::vector<engine::Color32> c;
        for (const auto& k : view->colors32) c.push_back({k.r, k.g, k.b, k.a});
        meshOut->SetColors32(c);
    }
    // Bind poses are written only together with bone weights, so a mesh without weights gets
    // neither, even if its source had poses.
    if (!view->boneWeights.empty()) {
        std::vector<engine::BoneWeight> w;
        for (const auto& b : view->boneWeights)
            w.push_back({b.boneIndex[0], b.boneIndex[1], b.boneIndex[2], b.boneIndex[3], b.weight[0], b.weight[1],
                         b.weight[2], b.weight[3]});
        meshOut->SetBoneWeights(w);
        std::vector<engine::Matrix4x4> poses;
        for (const auto& m : view->bindPoses) poses.push_back(ToMatrix4x4(m));
        meshOut->SetBindposes(poses);
    }
    for (std::size_t s = 0; s < view->subMeshes.size(); ++s) {
        // Indices already refer to the view's new vertex numbers, so they go over without any
        // offset. A submesh that lost all its faces is still written, as an empty list, which
        // keeps later submeshes at their index.
        std::vector<int> list(view->subMeshes[s].begin(), view->subMeshes[s].end());
        meshOut->SetTriangles(list, static_cast<int>(s));
    }
    // Only a full copy is renamed; a reduced mesh keeps the name meshOut has at this point.
    if (view->fullCopy && gameObject) meshOut->set_name(gameObject->name() + " simplified mesh");
    // The upload comes last, once all channels and index lists are in place.
    meshOut->UploadMeshData(false);
}

}  // namespace Sindrel
