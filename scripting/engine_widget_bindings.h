#pragma once
// The scrolling and choosing widgets as scripts see them (module Engine.UI).
#include "binding/state.h"

namespace hall {

void RegisterEngineWidgetClasses(lua::State& s);

}  // namespace hall
