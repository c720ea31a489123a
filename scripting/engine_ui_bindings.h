#pragma once
// The engine UI's classes as scripts see them: Engine.UI, the UI classes of module Engine
// (RectTransform, Canvas, CanvasGroup, Font, ...) and Engine.EventSystems.
#include "binding/state.h"

namespace hall {

void RegisterEngineUiClasses(lua::State& s);

}  // namespace hall
