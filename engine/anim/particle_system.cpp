#include "engine/anim/particle_system.h"

#include "engine/core/type_registry.h"

namespace engine {
namespace {
// Scene data names emitters by type.
[[maybe_unused]] const bool registered = [] {
    TypeRegistry::Instance().Register<ParticleSystem>("ParticleSystem").base<Component>();
    return true;
}();
}  // namespace
}  // namespace engine
