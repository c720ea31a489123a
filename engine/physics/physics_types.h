#pragma once
namespace engine {

// The colliders, bodies and physics raycasters for scene data and AddComponent by name. Idempotent.
void RegisterPhysicsTypes();

}  // namespace engine
