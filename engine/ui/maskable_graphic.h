#pragma once
// MaskableGraphic: a graphic that masks above it clip (stencil masks and rect masks).
#include "engine/ui/graphic.h"

namespace engine::ui {

class MaskableGraphic : public Graphic {
public:
    // False: the graphic draws over masks above it as if they were not there.
    bool maskable() const { return maskable_; }
    void set_maskable(bool on);

    // Masks above the graphic changed (added, removed, enabled): the batch recomputes them.
    virtual void RecalculateMasking();
    virtual void RecalculateClipping();

private:
    bool maskable_ = true;
};

}  // namespace engine::ui
