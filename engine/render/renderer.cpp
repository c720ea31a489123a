/*
 * Gives a renderer its own copy of a shared material on first request, and registers the renderer
 * types with the type registry during static initialization.
 */
#include "engine/render/renderer.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

Material* Renderer::material() {
    // The flag stays set until set_sharedMaterial clears it, so repeated calls return the same
    // clone instead of copying again and losing changes.
    if (material_ && !ownsInstance_) {
        material_ = material_->Clone();
        ownsInstance_ = true;
    }
    return material_.get();
}

Vector3 BillboardRenderer::sortPosition() const { return transform() ? transform()->position() : Vector3{}; }

namespace {
[[maybe_unused]] const bool registered = [] {
    auto& registry = TypeRegistry::Instance();
    registry.Register<Renderer>("Renderer")
        .base<Component>()
        .abstract()
        .property("enabled", &Renderer::enabled, &Renderer::set_enabled)
        .property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);
    registry.Register<MeshRenderer>("MeshRenderer").base("Renderer");
    registry.Register<BillboardRenderer>("BillboardRenderer").base("Renderer").abstract();
    return true;
}();
}  // namespace

}  // namespace engine
