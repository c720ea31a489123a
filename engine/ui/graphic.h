#pragma once
// Graphic: the base of every UI element that draws. A graphic builds its mesh in local space
// (OnPopulateMesh, then the mesh effects on its object) only when its vertices are dirty; its
// canvas batches the cached meshes into one draw list.
//
// Its colour is multiplied by the canvas renderer's colour, which is what cross-fades change,
// so a fade never touches `color` and never rebuilds the mesh.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace engine {
class Camera;
class Material;
class Texture;
class Texture2D;
}  // namespace engine

namespace engine::ui {

class Canvas;
class RectTransform;

// Components that can refuse a raycast at a point (masks, custom hit areas).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) const = 0;
};

class Graphic : public UIBehaviour {
public:
    Graphic();
    ~Graphic() override;

    // The 4x4 white texture drawn when a graphic has no texture of its own.
    static Texture2D* whiteTexture();
    // The material graphics use when none is set: the UI shader.
    static const std::shared_ptr<Material>& defaultGraphicMaterial();

    const Color& color() const { return color_; }
    void set_color(const Color& c);

    // The material set on the graphic, or the default one.
    Material* material() const;
    void set_material(std::shared_ptr<Material> m);
    virtual Material* defaultMaterial() const;
    // What the batch draws with (the material, as modifiers on the object change it).
    virtual Material* materialForRendering() const { return material(); }
    // The texture the batch binds (the white texture when the graphic has none).
    virtual Texture* mainTexture() const;

    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool on) { raycastTarget_ = on; }

    // The canvas the graphic draws in (nearest enabled canvas above it), or null.
    Canvas* canvas() const;
    RectTransform* rectTransform() const;
    // Draw order in the canvas's last batch (-1 when not drawn).
    int depth() const { return depth_; }

    // The canvas renderer's colour (white until a fade changes it) and the colour drawn.
    const Color& canvasRendererColor() const { return rendererColor_; }
    void set_canvasRendererColor(const Color& c);
    Color renderedColor() const;

    // Fades the canvas renderer's alpha to `alpha` over `duration` seconds of scaled or unscaled
    // time, advanced in the UI phase of each frame. A later fade replaces a running one; on an
    // object inactive in the hierarchy the end value is set at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The same for the whole colour; with `useAlpha` false the alpha stays as it is.
    void CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    bool fading() const { return fade_.has_value(); }

    // Dirty marks, served in the UI rebuild of the frame.
    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    bool verticesDirty() const { return verticesDirty_; }
    bool materialDirty() const { return materialDirty_; }

    // Called whenever the graphic is marked dirty (before the rebuild).
    void RegisterDirtyLayoutCallback(const Delegate<void()>& action) { onDirtyLayout_ += action; }
    void UnregisterDirtyLayoutCallback(const Delegate<void()>& action) { onDirtyLayout_ -= action; }
    void RegisterDirtyVerticesCallback(const Delegate<void()>& action) { onDirtyVertices_ += action; }
    void UnregisterDirtyVerticesCallback(const Delegate<void()>& action) { onDirtyVertices_ -= action; }
    void RegisterDirtyMaterialCallback(const Delegate<void()>& action) { onDirtyMaterial_ += action; }
    void UnregisterDirtyMaterialCallback(const Delegate<void()>& action) { onDirtyMaterial_ -= action; }

    // Rebuilds the cached mesh now: OnPopulateMesh, then every active mesh effect on the object.
    void UpdateGeometry();
    // The mesh of the last rebuild, in local space.
    const VertexHelper& mesh() const { return mesh_; }

    // True when the point passes every raycast filter on the graphic's object and above it, up
    // to its canvas (the rect test itself is the raycaster's).
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;
    // Snaps a point in local space to whole screen pixels when the canvas is pixel perfect.
    Vector2 PixelAdjustPoint(Vector2 point) const;
    Rect GetPixelAdjustedRect() const;
    // Sizes the rect to the graphic's content (images: the sprite's size).
    virtual void SetNativeSize() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

protected:
    // The default mesh: the pixel-adjusted rect as one quad in `color`.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // A rebuild of the material state (a new texture or material).
    virtual void UpdateMaterial() {}

private:
    friend class GraphicFades;
    friend class CanvasUpdateRegistry;
    friend class CanvasBatcher;
    friend class CanvasBatchBuilder;
    enum class FadeMode { All, Rgb, Alpha };
    struct Fade {
        Color start;
        Color target;
        FadeMode mode;
        float duration;
        bool ignoreTimeScale;
        float elapsed = 0;
    };
    void StartFade(const Color& target, float duration, bool ignoreTimeScale, FadeMode mode);
    void ApplyFade(float t);
    // One frame of the running fade; false once it has ended.
    bool AdvanceFade(float dt);
    void CacheCanvas();
    void MarkBatch();

    Color color_ = Color::white();
    Color rendererColor_ = Color::white();
    std::shared_ptr<Material> material_;
    bool raycastTarget_ = true;
    std::optional<Fade> fade_;
    bool listed_ = false;  // in the frame hook's list of fading graphics

    VertexHelper mesh_;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    bool queued_ = false;  // in the rebuild registry's list
    int depth_ = -1;
    mutable Ref<Canvas> canvas_;
    mutable bool canvasKnown_ = false;
    mutable std::uint64_t canvasVersion_ = 0;  // the hierarchy version canvas_ was found at
    Delegate<void()> onDirtyLayout_, onDirtyVertices_, onDirtyMaterial_;
};

}  // namespace engine::ui
