/*
 * Turns a pointer position into hits on the graphics of one canvas. Raycast picks the camera,
 * drops points outside its viewport, lets CollectCandidates gather the graphics under the point,
 * then tests facing and distance and appends the survivors to the caller's list. Depths are
 * counted over the whole batch that the canvas draws in, so hits from nested canvases sharing that
 * batch can be compared. The candidate list is a member refilled by CollectCandidates, so its
 * pointers are meant for the current call alone.
 */
#include "engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/small_sort.h"

namespace engine::ui {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    if (!c) return nullptr;
    RenderMode mode = c->renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = c->worldCamera();
    if (mode == RenderMode::ScreenSpaceCamera) return cam;
    return cam ? cam : Camera::main();
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->renderMode() == RenderMode::ScreenSpaceOverlay) return c->sortingOrder();
    return BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->renderMode() == RenderMode::ScreenSpaceOverlay) {
        // A nested overlay canvas reports its root's render order, and its own when it has no
        // root.
        Canvas* root = c->rootCanvas();
        return root ? root->renderOrder() : c->renderOrder();
    }
    return BaseRaycaster::renderOrderPriority();
}

namespace {
// Walks the batch of `batchRoot` in draw order (depth first, hierarchy order), numbering every
// active graphic; nested canvases that sort on their own are other batches.
template <class F>
void WalkBatch(GameObject* go, Canvas* batchCanvas, int& depth, F&& visit) {
    // An inactive object ends the walk for its whole subtree and uses up no numbers.
    if (!go->activeInHierarchy()) return;
    // This runs before anything is numbered, so an object that starts another batch loses its own
    // graphics here as well as its children.
    for (const auto& c : go->components()) {
        if (auto* nested = dynamic_cast<Canvas*>(c.get());
            nested && nested != batchCanvas && nested->isActiveAndEnabled() && nested->overrideSorting())
            return;
    }
    // The number advances even when the visitor rejects the graphic, so depths reflect draw order
    // and may have gaps among the candidates.
    for (const auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) visit(g, depth++);
    const auto& kids = go->transform()->childObjects();
    for (std::size_t i = 0; i < kids.size(); ++i) WalkBatch(kids[i].get(), batchCanvas, depth, visit);
}
}  // namespace

void GraphicRaycaster::CollectCandidates(Canvas& canvas, Vector2 point, Camera* cam) {
    candidates_.clear();
    // The walk starts at the batch's canvas, which may lie above this one; starting here would
    // number a nested canvas from 0 again.
    Canvas* batch = canvas.sortingCanvas();
    if (!batch) batch = &canvas;
    GameObject* root = batch->gameObject();
    if (!root) return;
    int depth = 0;
    WalkBatch(root, batch, depth, [&](Graphic* g, int d) {
        if (g->canvas() != &canvas || !g->raycastTarget()) return;
        RectTransform* rt = g->rectTransform();
        if (!rt) return;
        // A rect without area covers no point, not even its own corner.
        Rect area = rt->rect();
        if (!(area.width > 0 && area.height > 0)) return;
        if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, point, cam)) return;
        // The far plane is compared with the depth of the rect's position, a single point, not
        // with the spot under the pointer.
        if (cam && cam->WorldToScreenPoint(rt->position()).z > cam->farClipPlane()) return;
        if (!g->Raycast(point, cam)) return;
        candidates_.push_back({g, d});
    });
    StableSortSmall(candidates_.begin(), candidates_.end(),
                    [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    Camera* cam = eventCamera();
    Vector2 point = eventData.position;
    if (cam) {
        // Only points inside the camera's viewport see its canvases.
        Vector3 vp = cam->ScreenToViewportPoint(Vector3(point.x, point.y, 0));
        if (vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return;
    }
    CollectCandidates(*c, point, cam);
    if (candidates_.empty()) return;

    Ray ray = RectTransformUtility::ScreenPointToRay(cam, point);
    for (const Candidate& cand : candidates_) {
        Graphic* g = cand.graphic;
        Transform* t = g->transform();
        Vector3 forward = t->forward();
        float facing = Vector3::Dot(ray.direction, forward);
        // Facing is positive when the ray runs along the graphic's forward axis, and negative when
        // the graphic is turned away from it.
        if (ignoreReversedGraphics_ && facing <= 0) continue;
        float distance = 0;
        if (cam) {
            // An edge-on graphic would divide by zero below.
            if (facing == 0) continue;
            // Ray against plane: a plane 10 units off along its forward axis, met at facing 0.5,
            // is hit at distance 20.
            distance = Vector3::Dot(forward, t->position() - ray.origin) / facing;
            if (distance < 0) continue;  // behind the camera
        }
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.module = this;
        r.distance = distance;
        r.screenPosition = point;
        // Counts hits already in the list, including those other callers put there.
        r.index = static_cast<float>(results.size());
        r.depth = cand.depth;
        r.sortingLayer = c->sortingLayerID();
        r.sortingOrder = c->sortingOrder();
        r.worldPosition = ray.origin + ray.direction * distance;
        r.worldNormal = -forward;
        results.push_back(r);
    }
}

}  // namespace engine::ui
