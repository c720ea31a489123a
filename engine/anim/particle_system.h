#pragma once
// ParticleSystem: the stand-in marks where an emitter sits in a scene; nothing is simulated or
// drawn yet. Code that scales or finds emitters works on its node.
#include "engine/core/component.h"

namespace engine {

class ParticleSystem : public Component {};

}  // namespace engine
