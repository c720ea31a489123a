#pragma once
// HallFramework.TALMOREX_ByteBuffer for scripts (HallFramework.ByteBuffer after the alias script).
#include "binding/state.h"

namespace hall {

void RegisterByteBuffer(lua::State& state);

}  // namespace hall
