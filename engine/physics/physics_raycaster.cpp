/*
 * Turns the pointer position into a ray from the camera on the same object, then converts each
 * collider hit, from one z = 0 plane test or a full cast as flat() decides, into an appended event
 * result.
 */
#include "engine/physics/physics_raycaster.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace engine {

Camera* PhysicsRaycaster::eventCamera() const { return gameObject()->GetComponent<Camera>(); }

void PhysicsRaycaster::Raycast(ui::PointerEventData& eventData, std::vector<ui::RaycastResult>& out) {
    Camera* cam = eventCamera();
    if (!cam) return;
    Ray ray = cam->ScreenPointToRay({eventData.position.x, eventData.position.y, 0});
    int mask = cam->cullingMask() & eventMask;
    std::vector<RaycastHit> hits;
    if (flat()) {
        // A 2D collider is hit where the ray crosses the z = 0 plane, or not at all.
        if (std::abs(ray.direction.z) < 1e-6f) return;
        // Solves origin.z + t * direction.z = 0: from z = -10 with direction.z 0.5, t is 20. A
        // negative t lies behind the ray's origin.
        float t = -ray.origin.z / ray.direction.z;
        if (t < 0 || t > cam->farClipPlane()) return;
        Vector3 p = ray.GetPoint(t);
        if (Collider* c = Physics2D::OverlapPoint({p.x, p.y}, mask)) hits.push_back({c, p, {0, 0, -1}, t});
    } else {
        hits = Physics::RaycastAll(ray, cam->farClipPlane(), mask);
    }
    for (const auto& h : hits) {
        ui::RaycastResult r;
        r.gameObject = h.gameObject();
        r.module = this;
        r.distance = h.distance;
        r.worldPosition = h.point;
        r.worldNormal = h.normal;
        r.screenPosition = eventData.position;
        // Counts on from results already in the list, so numbering doesn't restart at 0.
        r.index = static_cast<float>(out.size());
        out.push_back(r);
    }
}

}  // namespace engine
