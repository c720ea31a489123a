#pragma once
// The engine's audio as scripts see it: Engine.AudioSource, Engine.AudioListener and
// Engine.Microphone (Engine.AudioClip comes with the other asset types).
#include "binding/state.h"

namespace hall {

void RegisterEngineAudioClasses(lua::State& s);

}  // namespace hall
