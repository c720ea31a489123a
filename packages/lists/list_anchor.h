#pragma once
#include "engine/ui/rect_transform.h"

namespace lists {

// Content and cells hang from the start of the list: the top edge of a vertical one, the left
// edge of a horizontal one, filling the view across.
inline void AnchorToListStart(engine::ui::RectTransform* r, bool horizontal) {
    if (horizontal) {
        r->set_anchorMin({0, 0});
        r->set_anchorMax({0, 1});
        r->set_pivot({0, 0.5f});
    } else {
        r->set_anchorMin({0, 1});
        r->set_anchorMax({1, 1});
        r->set_pivot({0.5f, 1});
    }
}

}  // namespace lists
