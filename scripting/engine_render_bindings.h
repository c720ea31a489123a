#pragma once
// The engine's rendering classes as scripts see them (module Engine): Camera, Material, Shader,
// textures, render textures, renderers and Graphics.Blit.
#include "binding/state.h"

namespace hall {

void RegisterEngineRenderClasses(lua::State& s);

}  // namespace hall
