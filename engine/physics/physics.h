#pragma once
// Scene queries and the contact step. Casts run over a bounding-volume tree of the enabled
// colliders' shapes as of the last physics step (or SyncTransforms, or a collider being enabled
// or disabled since). Each fixed step finds the overlapping pairs and sends enter, stay and exit
// once per pair. Layers 0..31 collide unless their pair is switched off in the matrix.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/geometry.h"
#include "engine/physics/collider.h"

namespace engine {

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    GameObject* gameObject() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                        int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY,
                                              int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = INFINITY,
                           int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Takes the colliders' current transforms into the cast tree now.
    static void SyncTransforms();
    // Runs one contact step (the frame loop does it in every fixed step).
    static void Simulate();
    static void ResetForTests();
};

// The same casts in the XY plane, against 2D colliders.
class Physics2D {
public:
    static bool Raycast(Vector2 origin, Vector2 direction, RaycastHit& hit, float distance = INFINITY,
                        int layerMask = Physics::DefaultRaycastLayers);
    static Collider* OverlapPoint(Vector2 point, int layerMask = Physics::AllLayers);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true) {
        Physics::IgnoreLayerCollision(layer1, layer2, ignore);
    }
};

namespace physics {
// Registry of enabled colliders (colliders join and leave from OnEnable / OnDisable).
void Register(Collider* c);
void Unregister(Collider* c);
}  // namespace physics

}  // namespace engine
