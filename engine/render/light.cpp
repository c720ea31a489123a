/*
 * Keeps a process-wide list of enabled lights, updated by enabling, disabling and destruction, and
 * registers the type with its intensity and colour.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/type_registry.h"

namespace engine {
namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

// Covers a light destroyed while still enabled, whose pointer would otherwise dangle in the list.
Light::~Light() { std::erase(Lights(), this); }

void Light::OnEnable() {
    // Enabling twice adds nothing; a light disabled and enabled again moves to the back.
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}

void Light::OnDisable() { std::erase(Lights(), this); }

const std::vector<Light*>& Light::enabledLights() { return Lights(); }

namespace {
[[maybe_unused]] const bool registered = [] {
    TypeRegistry::Instance()
        .Register<Light>("Light")
        .base<Behaviour>()
        .property("intensity", &Light::intensity, &Light::set_intensity)
        .field({"color", [](const Object& o) { return Variant(static_cast<const Light&>(o).color()); },
                [](Object& o, const Variant& v) { static_cast<Light&>(o).set_color(v.To<Color>()); }});
    return true;
}();
}  // namespace

}  // namespace engine
