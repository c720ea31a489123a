#pragma once
// Screen points against rects: through the event camera, or straight for overlay canvases
// (camera null), whose world space is screen pixels.
#include "engine/core/geometry.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace engine::ui {

class Canvas;
class RectTransform;

struct RectTransformUtility {
    // The ray a screen point casts: the camera's, or straight into the screen without one.
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
    // The world point where the screen point's ray meets the rect's plane; false when the ray
    // runs parallel to it (or away from it).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    // The same point in the rect's local space.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    // Left and bottom edges are inside, right and top ones outside (so a zero-size rect holds
    // no point).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* cam);
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
    // Snaps a point of `element`'s local space to whole screen pixels.
    static Vector2 PixelAdjustPoint(Vector2 point, const Transform& element, const Canvas& canvas);
    static Rect PixelAdjustRect(const RectTransform& rect, const Canvas& canvas);
};

}  // namespace engine::ui
