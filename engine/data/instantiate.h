#pragma once
// Cloning: a clone is the original serialized and rebuilt. References inside the cloned subtree
// point at the clone's own objects; references outside it are kept.
#include "engine/core/game_object.h"
#include "engine/data/scene_format.h"

namespace engine {

// Without a parent the clone is a root at the original's world pose; with one it keeps the
// original's local values unless `worldPositionStays`.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Clones the component's object; returns the clone's matching component.
Component* Instantiate(Component* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return dynamic_cast<T*>(Instantiate(static_cast<Component*>(original), parent, worldPositionStays));
}

// Builds a template under `parent` (a root when null). Throws SceneFormatError when malformed.
GameObject* Instantiate(const ParsedTemplate& tmpl, Transform* parent = nullptr,
                        AssetResolver* resolver = DefaultAssetResolver());
// The same from template text (parsed on each call).
GameObject* InstantiateFromText(std::string_view json, const std::string& sourceName, Transform* parent = nullptr,
                                AssetResolver* resolver = DefaultAssetResolver());

}  // namespace engine
