/*
 * Keeps the list of enabled canvases and finds, by walking up the transforms, which canvas is the
 * root and which one owns the batch a node draws into. Nested canvases take render mode, scale
 * factor and pixel snapping from the root, so their own stored values lie idle while an enabled
 * canvas is above them. Before layout, UpdateRootCanvases lets a scaler set the scale factor, and
 * DriveRoot then turns it into size, position and scale. Changes that affect drawing only mark a
 * batch dirty; CanvasBatcher rebuilds it when it next collects the batches.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/component_cast.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static auto* all = new std::vector<Canvas*>();  // used until exit
    return *all;
}

void NotifyHierarchy(GameObject* go) {
    go->VisitSubtree(true, [](Component* c) {
        if (auto* b = ComponentCast<UIBehaviour>(c)) b->OnCanvasHierarchyChanged();
        return true;
    });
}
}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() {
    auto& all = Registry();
    // Does nothing if OnDisable already removed the entry; otherwise it keeps a dangling pointer
    // out of the list.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    if (!AsRect(transform())) gameObject()->AddComponent<RectTransform>();
    CanvasUpdateRegistry::EnsureHooked();
    // Comes last, so components told of the change find this canvas registered and with its
    // RectTransform in place.
    HierarchyChanged();
}

void Canvas::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    HierarchyChanged();
}

void Canvas::OnTransformParentChanged() { HierarchyChanged(); }

void Canvas::HierarchyChanged() {
    // Which canvas holds a node may have changed (this one came, went or moved).
    Transform::NoteHierarchyChange();
    // Set directly, since MarkBatchDirty would pass the mark on to the sorting canvas. Both
    // batches need it: this one may start to own its graphics, and the parent's may gain or lose
    // them.
    batchDirty_ = true;
    if (GameObject* go = gameObject()) NotifyHierarchy(go);
    if (Canvas* p = ParentCanvas()) p->MarkBatchDirty();
}

// Disabled canvases are passed over, so a node below one belongs to the next enabled canvas
// further up.
Canvas* Canvas::Find(const Transform* t) {
    for (const Transform* x = t; x; x = x->parent()) {
        GameObject* go = x->gameObject();
        if (!go) continue;
        for (const auto& comp : go->components())
            if (auto* c = ComponentCast<Canvas>(comp.get()); c && c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

Canvas* Canvas::ParentCanvas() const {
    const Transform* t = transform();
    // The search starts one level up, as starting at its own transform would let an enabled canvas
    // find itself.
    return t && t->parent() ? Find(t->parent()) : nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) c = p;
    return const_cast<Canvas*>(c);
}

// Climbs until a canvas overrides sorting or has no parent canvas. With root A, B below it
// overriding and C below B, C draws into B's batch although its root is A.
Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting_) {
        Canvas* p = c->ParentCanvas();
        if (!p) break;
        c = p;
    }
    return const_cast<Canvas*>(c);
}

RenderMode Canvas::renderMode() const {
    const Canvas* root = rootCanvas();
    return root == this ? renderMode_ : root->renderMode();
}

void Canvas::set_renderMode(RenderMode m) {
    // Compares with the stored field, because renderMode() would answer with the root's value on a
    // nested canvas.
    if (m == renderMode_) return;
    renderMode_ = m;
    MarkBatchDirty();
    DirtyMeshes();
}

Camera* Canvas::worldCamera() const { return worldCamera_.get(); }
void Canvas::set_worldCamera(Camera* camera) {
    worldCamera_ = camera;
    MarkBatchDirty();
}

Camera* Canvas::renderCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = root->worldCamera();
    // A world canvas without a camera of its own is seen by the main camera.
    if (!cam && root->renderMode_ == RenderMode::WorldSpace) cam = Camera::main();
    return cam;
}

void Canvas::set_planeDistance(float d) {
    if (d == planeDistance_) return;
    planeDistance_ = d;
    MarkBatchDirty();
}

int Canvas::sortingOrder() const { return sortingOrder_; }
void Canvas::set_sortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    MarkBatchDirty();
}

const std::string& Canvas::sortingLayerName() const { return sortingLayerName_; }
void Canvas::set_sortingLayerName(std::string name) {
    sortingLayerName_ = std::move(name);
    MarkBatchDirty();
}
int Canvas::sortingLayerID() const { return 0; }

void Canvas::set_overrideSorting(bool on) {
    if (on == overrideSorting_) return;
    overrideSorting_ = on;
    batchDirty_ = true;
    // The parent's batch changes either way: it loses these graphics when overriding starts and
    // takes them back when it ends.
    if (Canvas* p = ParentCanvas()) p->MarkBatchDirty();
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root == this ? scaleFactor_ : root->scaleFactor();
}

void Canvas::set_scaleFactor(float f) {
    // Written as a negated test so that NaN, like zero and negative factors, becomes 1; DriveRoot
    // divides by this value.
    if (!(f > 0)) f = 1;
    if (f == scaleFactor_) return;
    scaleFactor_ = f;
    MarkBatchDirty();
    DirtyMeshes();
}

void Canvas::DirtyMeshes() {
    // Meshes in screen pixels (text at the canvas's scale, pixel-snapped rects) are built anew.
    if (GameObject* go = gameObject()) {
        go->VisitSubtree(false, [](Component* c) {
            if (auto* g = ComponentCast<Graphic>(c)) g->SetVerticesDirty();
            return true;
        });
    }
}

bool Canvas::pixelPerfect() const {
    const Canvas* root = rootCanvas();
    return root == this ? pixelPerfect_ : root->pixelPerfect();
}
void Canvas::set_pixelPerfect(bool on) {
    if (on == pixelPerfect_) return;
    pixelPerfect_ = on;
    MarkBatchDirty();
    DirtyMeshes();
}

Rect Canvas::pixelRect() const {
    const Canvas* root = rootCanvas();
    if (Camera* cam = root->renderCamera()) return cam->pixelRect();
    return root->screenRect_;
}

// CanvasBatcher numbers only sorting canvases, so a nested canvas has to ask the one it draws
// into.
int Canvas::renderOrder() const { return sortingCanvas()->renderOrder_; }

namespace {
// CanvasBatcher compares its target size with these. No real size equals -1, so a draw that
// precedes the first layout sizes the canvases itself.
int drivenW = -1, drivenH = -1;
}  // namespace

int Canvas::drivenWidth() { return drivenW; }
int Canvas::drivenHeight() { return drivenH; }

void Canvas::UpdateRootCanvases(int w, int h, float dpi) {
    drivenW = w;
    drivenH = h;
    Vector2 screen{static_cast<float>(w), static_cast<float>(h)};
    for (Canvas* c : Registry()) {
        if (!c->isRootCanvas()) continue;
        // The scaler has to run before DriveRoot, which reads the scale factor it writes. It gets
        // the camera's viewport size when a camera draws the canvas, otherwise the screen size.
        if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
            Vector2 area = screen;
            if (Camera* cam = c->renderCamera()) area = cam->pixelRect().size();
            scaler->Handle(area, dpi);
        }
        c->DriveRoot(w, h);
    }
}

void Canvas::DriveRoot(int w, int h) {
    auto* rt = AsRect(transform());
    // World-space canvases keep the placement they were given, and their screenRect_ is left alone
    // too.
    if (!rt || renderMode_ == RenderMode::WorldSpace) return;
    Rect area{0, 0, static_cast<float>(w), static_cast<float>(h)};
    Vector3 position{area.width / 2, area.height / 2, 0};
    Quaternion rotation;
    float s = scaleFactor_;
    float unitScale = s;
    if (Camera* cam = renderCamera(); cam && cam->transform()) {
        // The canvas fills the camera's view at the plane distance.
        area = cam->pixelRect();
        const Transform* ct = cam->transform();
        float d = planeDistance_;
        // Height of the view at distance d; an orthographic view is equally high at every
        // distance. With a 60 degree field of view and d = 100 it is about 115.5 units.
        float worldHeight = cam->orthographic() ? 2 * cam->orthographicSize()
                                                : 2 * d * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        position = ct->position() + ct->forward() * d;
        rotation = ct->rotation();
        unitScale = area.height > 0 ? worldHeight / area.height : 1;
        // The size below is divided by s, so the scale is multiplied by it and the canvas still
        // fills the view. For 1080 pixels, s = 2 and a view 115.5 high, the canvas is 540 units
        // high at a scale of about 0.214, which gives 115.5 again.
        unitScale *= s;
    }
    // pixelRect() returns this when no camera draws the canvas.
    screenRect_ = area;
    Vector2 size{s > 0 ? area.width / s : area.width, s > 0 ? area.height / s : area.height};
    // With both anchors on one point the parent's size has no influence, and sizeDelta is the size
    // itself.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta(size);
    Vector3 scale{unitScale, unitScale, unitScale};
    if (Transform* p = rt->parent()) {
        // Under a plain transform the world placement is what counts.
        Vector3 ps = p->lossyScale();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // Cancels the parent's scale: a wanted 2 under a parent scaled by 4 becomes a local 0.5. A
        // zero parent scale gives 0 rather than infinity.
        scale = {div(unitScale, ps.x), div(unitScale, ps.y), div(unitScale, ps.z)};
        if (!(rt->position() == position)) rt->set_position(position);
        if (!(rt->rotation() == rotation)) rt->set_rotation(rotation);
    } else {
        if (!(rt->localPosition() == position)) rt->set_localPosition(position);
        if (!(rt->localRotation() == rotation)) rt->set_localRotation(rotation);
    }
    if (!(rt->localScale() == scale)) rt->set_localScale(scale);
}

Vector2 Canvas::PixelAdjustPoint(Vector2 point, const Transform* element) const {
    if (!element || renderCamera()) return point;  // camera canvases keep their points
    // Overlay canvases are in screen pixels in world space.
    Vector3 w = element->TransformPoint({point.x, point.y, 0});
    Vector3 snapped{std::round(w.x), std::round(w.y), w.z};
    // Callers work in local space, so the snapped point is converted back. For an unscaled,
    // unrotated element at x = 10.25, local 3.3 lies at 13.55, snaps to 14 and returns as 3.75.
    Vector3 back = element->InverseTransformPoint(snapped);
    return {back.x, back.y};
}

// Each corner snaps on its own, so the size can change: on screen, edges at 10.4 and 20.6 move to
// 10 and 21, and a width of 10.2 becomes 11.
Rect Canvas::PixelAdjustRect(const Rect& rect, const Transform* element) const {
    Vector2 lo = PixelAdjustPoint({rect.xMin(), rect.yMin()}, element);
    Vector2 hi = PixelAdjustPoint({rect.xMax(), rect.yMax()}, element);
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

void Canvas::MarkBatchDirty() { sortingCanvas()->batchDirty_ = true; }

}  // namespace engine::ui
