#pragma once
// What is drawn onto the window after the frame is copied there, and so never into the frame
// buffer or a snapshot: the developer tools' GUI. Screen pixels, y up.
#include <functional>

#include "engine/render/draw_list.h"

namespace engine {

using WindowOverlaySource = std::function<const UIDrawList*()>;

// One source at a time; an empty function removes it.
void SetWindowOverlay(WindowOverlaySource source);
// The overlay to draw now; null when there is none.
const UIDrawList* CurrentWindowOverlay();

}  // namespace engine
