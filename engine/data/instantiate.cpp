/*
 * Clones objects by writing their tree to scene JSON and building it again, and builds parsed
 * templates by the same route. Each path creates the clone first, then names and places it, and
 * calls SetActive last. The component overload clones the whole object and then finds the
 * counterpart by position.
 */
#include "engine/data/instantiate.h"

#include "engine/core/type_registry.h"
#include "engine/data/scene_io.h"

namespace engine {
namespace {

// The clone stays inactive until named and placed, so its Awake sees the final state.
GameObject* CloneInactive(GameObject* original, Transform* parent) {
    if (!IsAlive(original)) throw ScriptError("The object you want to instantiate is null.");
    // WriteTree and BuildTree must get the same list, since it carries the outside references from
    // one to the other.
    std::vector<Ref<Object>> externals;
    SceneJson tree = detail::WriteTree(original, nullptr, &externals);
    // The flag BuildTree reports is not needed: callers copy activeSelf from the original.
    bool ignored = false;
    GameObject* clone = detail::BuildTree(tree, parent, original->name(), nullptr, &externals, &ignored);
    // Suffixes add up: a clone of "Door(Clone)" is named "Door(Clone)(Clone)".
    clone->set_name(original->name() + "(Clone)");
    return clone;
}

}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    GameObject* clone = CloneInactive(original, parent);
    Transform* src = original->transform();
    Transform* dst = clone->transform();
    // Take an original at world and local x = 2 and an unrotated, unscaled parent at x = 10. By
    // default the clone keeps local 2 and lands at 12; with worldPositionStays it stays at 2.
    if (!parent || worldPositionStays) {
        dst->set_position(src->position());
        dst->set_rotation(src->rotation());
        if (!parent) dst->set_localScale(src->lossyScale());
    }
    clone->SetActive(original->activeSelf());
    return clone;
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* clone = CloneInactive(original, parent);
    // Set after parenting, so the given pose is in world space whatever the parent's own.
    clone->transform()->set_position(position);
    clone->transform()->set_rotation(rotation);
    clone->SetActive(original->activeSelf());
    return clone;
}

Component* Instantiate(Component* original, Transform* parent, bool worldPositionStays) {
    if (!IsAlive(original) || !original->gameObject()) throw ScriptError("The object you want to instantiate is null.");
    GameObject* go = original->gameObject();
    // The k-th component of the original's type maps to the k-th of the clone.
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(*original);
    // For the second of three components of one type the index is 1, and the clone's list is read
    // at 1.
    std::size_t index = 0;
    if (info) {
        auto same = go->GetComponents(info->name);
        for (std::size_t i = 0; i < same.size(); ++i)
            if (same[i] == original) index = i;
    }
    GameObject* clone = Instantiate(go, parent, worldPositionStays);
    if (!info) return nullptr;
    auto same = clone->GetComponents(info->name);
    return index < same.size() ? same[index] : nullptr;
}

GameObject* Instantiate(const ParsedTemplate& tmpl, Transform* parent, AssetResolver* resolver) {
    // BuildTree overwrites this with the template's own active state, applied once the clone has
    // its final name.
    bool active = true;
    GameObject* clone = detail::BuildTree(tmpl.tree(), parent, tmpl.sourceName(), resolver, nullptr, &active);
    clone->set_name(clone->name() + "(Clone)");
    clone->SetActive(active);
    return clone;
}

}  // namespace engine

namespace engine {
GameObject* InstantiateFromText(std::string_view json, const std::string& sourceName, Transform* parent,
                                AssetResolver* resolver) {
    // The parsed template is a temporary that lives until the build returns. Code that builds the
    // same text repeatedly can keep a ParsedTemplate and call Instantiate directly.
    return Instantiate(ParsedTemplate::Parse(json, sourceName), parent, resolver);
}
}  // namespace engine
