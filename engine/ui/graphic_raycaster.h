#pragma once
// GraphicRaycaster: hits the graphics of the canvas on its object. A graphic is hit when it is a
// raycast target, the point lies in its rect, it faces the pointer's ray (unless reversed
// graphics are allowed) and every raycast filter above it agrees: masks clip to their rects,
// canvas groups that do not block raycasts let the pointer through. Hits come front first (the
// graphic drawn last first). Graphics of a nested canvas belong to that canvas's own raycaster.
#include <vector>

#include "engine/ui/base_raycaster.h"

namespace engine::ui {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
    void set_ignoreReversedGraphics(bool on) { ignoreReversedGraphics_ = on; }

    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    // Null for overlay canvases (and camera-mode canvases without a camera); a world-space
    // canvas without a camera is seen through the main camera.
    Camera* eventCamera() const override;
    // Overlay canvases order by their sorting order and draw order; camera canvases by camera.
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

private:
    struct Candidate {
        Graphic* graphic;
        int depth;
    };
    Canvas* canvas() const;
    void CollectCandidates(Canvas& canvas, Vector2 point, Camera* cam);

    bool ignoreReversedGraphics_ = true;
    std::vector<Candidate> candidates_;
};

}  // namespace engine::ui
