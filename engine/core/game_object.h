#pragma once
// GameObject: a named node of the scene with components. Root objects belong to the player's
// scene root list; others to their parent transform.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Variant;

class GameObject final : public Object {
    struct Token {};

public:
    // New active root object with a Transform.
    static std::shared_ptr<GameObject> Create(std::string name = "New Game Object");
    GameObject(Token, std::string name);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake/OnEnable of the subtree's components inside the call; deactivation
    // runs OnDisable and stops their routines.
    void SetActive(bool active);
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    bool isDontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        if constexpr (std::is_base_of_v<Transform, T>)
            return static_cast<T*>(ReplaceTransform(std::make_shared<T>()));
        else
            return static_cast<T*>(AddComponent(std::shared_ptr<Component>(std::make_shared<T>())));
    }
    // By registered type name (scripts); null with an error logged when unknown.
    Component* AddComponent(std::string_view typeName);
    Component* AddComponent(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parentObject())
            if (auto* t = go->GetComponent<T>()) return t;
        return nullptr;
    }

    // The same, by registered type name (a class or any of its registered bases).
    Component* GetComponent(std::string_view typeName) const;
    std::vector<Component*> GetComponents(std::string_view typeName) const;
    Component* GetComponentInChildren(std::string_view typeName, bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInChildren(std::string_view typeName, bool includeInactive = false) const;
    Component* GetComponentInParent(std::string_view typeName) const;

    // Every component, in the order they were added (the Transform first).
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Components of this object and its descendants, depth first, self first; the visitor
    // returns false to stop. Inactive objects are skipped unless `includeInactive`.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const;

    // Active object by name, or by path from a root ("a/b"; a leading '/' is allowed).
    static GameObject* Find(std::string_view nameOrPath);
    // Active objects with the tag, in hierarchy order.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Handlers registered under `method` by this object's components (see TypeRegistry).
    bool SendMessage(std::string_view method, const Variant& arg, bool requireReceiver = false);
    bool SendMessage(std::string_view method);
    void BroadcastMessage(std::string_view method, const Variant& arg, bool requireReceiver = false);

    GameObject* parentObject() const;

protected:
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Player;
    friend class Component;
    friend class Behaviour;
    friend void DontDestroyOnLoad(Object* obj);
    static void SafeCall(Behaviour* b, void (Behaviour::*fn)());
    void ActivateBehaviour(Behaviour* b);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b, bool stopRoutines);
    Component* ReplaceTransform(std::shared_ptr<Transform> t);
    void RefreshActive(bool parentActive);
    void Activate();
    void Deactivate();
    void CollectSubtree(std::vector<std::shared_ptr<GameObject>>& out);

    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dontDestroyOnLoad_ = false;
    bool destroying_ = false;
};

// Keeps the object's root across scene loads.
void DontDestroyOnLoad(Object* obj);

template <class F>
bool GameObject::VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!visit(components_[i].get())) return false;
    if (!transform_) return true;
    const auto& kids = transform_->childObjects();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (!kids[i]->VisitSubtree(includeInactive, visit)) return false;
    return true;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
