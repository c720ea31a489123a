#include "engine/render/renderer.h"

#include "engine/core/type_registry.h"

namespace engine {

Material* Renderer::material() {
    if (material_ && !ownsInstance_) {
        material_ = material_->Clone();
        ownsInstance_ = true;
    }
    return material_.get();
}

namespace {
[[maybe_unused]] const bool registered = [] {
    auto& registry = TypeRegistry::Instance();
    registry.Register<Renderer>("Renderer")
        .base<Component>()
        .abstract()
        .property("enabled", &Renderer::enabled, &Renderer::set_enabled)
        .property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);
    registry.Register<MeshRenderer>("MeshRenderer").base("Renderer");
    return true;
}();
}  // namespace

}  // namespace engine
