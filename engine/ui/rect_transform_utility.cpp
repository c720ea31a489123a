/*
 * Converts between screen points, world points and a rect's local space, and tests whether a
 * screen point hits a rect. A hit test turns the point into a ray, meets it with the rect's plane,
 * brings the result into local space and compares it with the rect. A null camera means that
 * screen and world x and y are the same. Pixel adjustment is left to the canvas.
 */
#include "engine/ui/rect_transform_utility.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 sp) {
    if (cam) return cam->ScreenPointToRay({sp.x, sp.y, 0});
    Ray r;
    // Starts at z -100 and looks along +z, so planes nearer than that count as behind the ray.
    r.origin = {sp.x, sp.y, -100};
    r.direction = {0, 0, 1};
    return r;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 sp, const Camera* cam,
                                                              Vector3& world) {
    world = {};
    Ray ray = ScreenPointToRay(cam, sp);
    Vector3 normal = rect.rotation() * Vector3{0, 0, -1};
    Vector3 origin = rect.position();
    float denom = Vector3::Dot(ray.direction, normal);
    // The ray runs almost parallel to the plane, and dividing would give a huge or undefined
    // distance. The output stays zero on failure.
    if (std::fabs(denom) < 1e-6f) return false;
    // Distance along the ray to the plane. An unrotated rect at z 0 with no camera gives -100 / -1
    // = 100; the normal's sign cancels out.
    float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    if (t < 0) return false;
    world = ray.origin + ray.direction * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 sp, const Camera* cam,
                                                              Vector2& local) {
    local = {};
    Vector3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, w)) return false;
    Vector3 l = rect.InverseTransformPoint(w);
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 sp, const Camera* cam) {
    Vector2 l;
    if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, l)) return false;
    // Both are relative to the pivot, so rotation and scale are already accounted for.
    return rect.rect().Contains(l);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& world) {
    if (!cam) return {world.x, world.y};
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, const Transform& element, const Canvas& canvas) {
    return canvas.PixelAdjustPoint(point, &element);
}

Rect RectTransformUtility::PixelAdjustRect(const RectTransform& rect, const Canvas& canvas) {
    return canvas.PixelAdjustRect(rect.rect(), &rect);
}

}  // namespace engine::ui
