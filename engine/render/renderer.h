#pragma once
// Renderer: the base of the components that draw something, holding the material they draw with.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"

namespace engine {

class Camera;

class Renderer : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; }

    // The material as assigned (possibly shared with other renderers); null when none.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void set_sharedMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownsInstance_ = false;
    }
    // This renderer's own material: the first call replaces a shared material with a copy that
    // only this renderer uses, so changing it leaves the others alone. Null when none is assigned.
    Material* material();

    // Draw order among renderers of the same queue (higher draws later).
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order) { sortingOrder_ = order; }

private:
    int sortingOrder_ = 0;
    std::shared_ptr<Material> material_;
    bool ownsInstance_ = false;
    bool enabled_ = true;
};

// A renderer drawing the mesh of the object's MeshFilter.
class MeshRenderer final : public Renderer {};

// A renderer whose geometry is made afresh for each camera that draws it (particles facing the
// camera): world-space quads, four vertices each (bottom-left, top-left, top-right, bottom-right),
// drawn with its material after the camera's meshes, blended and without writing depth.
// Billboards of a camera draw by sorting order, then farthest first; a camera's canvases take their
// place among them by the same order (at equal order, a billboard nearer than the canvas plane
// draws over it).
class BillboardRenderer : public Renderer {
public:
    // Appends this renderer's quads as `camera` sees them, in the order they are to be drawn.
    virtual void AppendQuads(const Camera& camera, std::vector<DrawVertex>& out) const = 0;
    // The world point this renderer is sorted by.
    virtual Vector3 sortPosition() const;
};

}  // namespace engine
