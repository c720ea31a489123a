#pragma once
// The two components that show a mesh: a plain holder and a bone-deformed one.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> sharedMesh_;
};

class SkinnedMeshRenderer final : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }
    // One transform per bind pose; an entry reads null once its object is gone.
    const std::vector<Ref<Transform>>& bones() const { return bones_; }
    void set_bones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }

private:
    std::shared_ptr<Mesh> sharedMesh_;
    std::vector<Ref<Transform>> bones_;
};

}  // namespace engine
