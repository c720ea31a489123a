#pragma once
// Canvas: the root of a tree of UI graphics, drawn as one batch. A root canvas is sized by the
// screen (overlay and camera modes) or placed in the world; a nested canvas draws inside its
// parent's batch unless it overrides sorting, then it sorts among the root canvases.
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/draw_list.h"

#include "engine/core/object.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public UIBehaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const;
    void set_renderMode(RenderMode m);
    // Camera mode (and world mode for events): the camera that draws the canvas. Without one a
    // camera-mode canvas draws as an overlay.
    Camera* worldCamera() const;
    void set_worldCamera(Camera* camera);
    // Camera mode: the canvas plane's distance in front of the camera.
    float planeDistance() const { return planeDistance_; }
    void set_planeDistance(float d);

    // Draw order among canvases: by sorting layer, then by order in the layer.
    int sortingOrder() const;
    void set_sortingOrder(int order);
    const std::string& sortingLayerName() const;
    void set_sortingLayerName(std::string name);
    int sortingLayerID() const;
    // A nested canvas with override sorting sorts by its own order instead of drawing within
    // its parent's batch.
    bool overrideSorting() const { return overrideSorting_; }
    void set_overrideSorting(bool on);

    // Canvas units per screen pixel (written by the canvas scaler). A nested canvas uses its
    // root's.
    float scaleFactor() const;
    void set_scaleFactor(float f);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void set_referencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    // Snap graphics' vertices to whole screen pixels (screen-space modes only).
    bool pixelPerfect() const;
    void set_pixelPerfect(bool on);

    bool isRootCanvas() const;
    // The outermost enabled canvas this one belongs to (itself when it is a root).
    Canvas* rootCanvas() const;
    // The canvas whose batch this canvas draws into: itself when it is a root or overrides
    // sorting, else its parent canvas's.
    Canvas* sortingCanvas() const;
    // The camera that draws the canvas's batch: null for overlay (and for camera mode without
    // a camera); a world canvas without one is drawn by the main camera.
    Camera* renderCamera() const;
    // Order the canvas's batch was drawn in the last frame among all batches (-1 when not
    // drawn); a nested canvas reports its sorting canvas's.
    int renderOrder() const;
    // Screen-pixel rect of the canvas's render target area (camera viewport or the screen).
    Rect pixelRect() const;

    // Snaps a point in `element`'s local space to whole screen pixels, and a rect's corners.
    Vector2 PixelAdjustPoint(Vector2 point, const Transform* element) const;
    Rect PixelAdjustRect(const Rect& rect, const Transform* element) const;

    // A graphic under this canvas changed: the sorting canvas rebatches before the next draw.
    void MarkBatchDirty();

    // Sizes and places the root canvases for a screen of that size (scalers first), as the
    // frame does before layout. Changes only what differs.
    static void UpdateRootCanvases(int screenWidth, int screenHeight, float dpi);
    // The screen size of the last UpdateRootCanvases (-1 before the first).
    static int drivenWidth();
    static int drivenHeight();

    // The enabled canvas nearest above `t` (itself included), or null.
    static Canvas* Find(const Transform* t);
    // Every enabled canvas, in order of creation.
    static const std::vector<Canvas*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class CanvasBatcher;
    friend class CanvasBatchBuilder;
    Canvas* ParentCanvas() const;
    void HierarchyChanged();
    void DriveRoot(int screenWidth, int screenHeight);
    void DirtyMeshes();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    bool pixelPerfect_ = false;
    int renderOrder_ = -1;
    bool batchDirty_ = true;
    Rect screenRect_;              // the pixel area the root was last sized for
    UIDrawList drawList_;          // this canvas's batch, when it is a sorting canvas
    Matrix4x4 batchedMatrix_;      // the world matrix the batch was built under
    bool batchedOverlay_ = false;  // whether it was built for drawing in screen pixels
    bool warnedMaskDepth_ = false;
};

}  // namespace engine::ui
