/*
 * Runs the life of a scene node: building it with its transform, switching it on and off with its
 * descendants, attaching components, searching the hierarchy and tearing a subtree down. Activity
 * is cached in activeInHierarchy_; RefreshActive recomputes it and calls Activate or Deactivate,
 * which refresh the children in turn, so a change flows down the tree. Component callbacks go
 * through SafeCall and may re-enter these methods, so flags are set before a callback runs and
 * checked again after it.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/type_registry.h"

namespace engine {

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto go = std::make_shared<GameObject>(Token{}, std::move(name));
    auto t = std::make_shared<Transform>();
    t->gameObject_ = go.get();
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    // Set directly instead of through RefreshActive, so creation runs no activation pass.
    go->activeInHierarchy_ = true;
    Player::Current().roots_.push_back(go);
    return go;
}

GameObject::GameObject(Token, std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
    // A component can outlive this object through another shared_ptr, so its back pointer is
    // cleared, but only if it still points here.
    for (auto& c : components_)
        if (c->gameObject_ == this) c->gameObject_ = nullptr;
}

// An exception from one callback ends here as a log line, so the caller's loop still reaches the
// remaining components and children.
void GameObject::SafeCall(Behaviour* b, void (Behaviour::*fn)()) {
    try {
        (b->*fn)();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("unknown exception in a component callback");
    }
}

GameObject* GameObject::parentObject() const {
    return transform_ && transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

// ---- activation ----

void GameObject::EnableBehaviour(Behaviour* b) {
    // enabledActive_ means OnEnable was delivered and OnDisable is still owed, which makes a
    // second call a no-op.
    if (b->enabledActive_ || !b->enabled_ || !activeInHierarchy_ || !b->alive()) return;
    b->enabledActive_ = true;
    Player& player = Player::Current();
    player.NoteReadiness(b);
    if (!b->started_) player.NoteStartPending();
    SafeCall(b, &Behaviour::OnEnable);
}

// OnDisable runs only to match an earlier OnEnable, but routines are stopped even on a behaviour
// that was not enabled.
void GameObject::DisableBehaviour(Behaviour* b, bool stopRoutines) {
    if (b->enabledActive_) {
        b->enabledActive_ = false;
        Player::Current().NoteReadiness(b);
        SafeCall(b, &Behaviour::OnDisable);
    }
    if (stopRoutines) b->StopAllRoutines();
}

void GameObject::ActivateBehaviour(Behaviour* b) {
    if (!b->awoken_) {
        // Marked before the call, so Awake runs at most once even if it toggles the object and
        // re-enters here.
        b->awoken_ = true;
        SafeCall(b, &Behaviour::Awake);
        // Awake may have destroyed the behaviour or taken it off this object. If it only disabled
        // the behaviour or deactivated the object, EnableBehaviour's own guard skips OnEnable.
        if (!b->alive() || b->gameObject_ != this) return;
    }
    EnableBehaviour(b);
}

void GameObject::Activate() {
    // Keeps this object alive if a callback drops the last other reference to it.
    auto keep = shared_from_this();
    // Indexed with the size read each round, because a callback may add components and reallocate
    // the vector. The loop stops once a callback deactivates the object.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        auto c = components_[i];
        if (auto* b = c->AsBehaviour(); b && !b->destroying_) ActivateBehaviour(b);
    }
    if (!transform_) return;
    // Iterates over a copy, since callbacks may reparent children; the check below skips those
    // that have left. The current flag is passed down, not true, as a callback may have cleared
    // it.
    auto kids = transform_->childObjects();
    for (auto& kid : kids)
        if (kid->parentObject() == this && !kid->destroying_) kid->RefreshActive(activeInHierarchy_);
}

void GameObject::Deactivate() {
    auto keep = shared_from_this();
    // Mirror of Activate: the loop stops if an OnDisable switches the object back on.
    for (std::size_t i = 0; i < components_.size() && !activeInHierarchy_; ++i) {
        auto c = components_[i];
        if (auto* b = c->AsBehaviour()) DisableBehaviour(b, true);
    }
    if (!transform_) return;
    auto kids = transform_->childObjects();
    for (auto& kid : kids)
        if (kid->parentObject() == this) kid->RefreshActive(false);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && alive() && !destroying_;
    // An unchanged result ends the walk. When a parent turns on, a child with activeSelf_ false
    // stays at false, and nothing below it is visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        Activate();
    else
        Deactivate();
}

// Under an inactive parent only activeSelf_ changes; the callbacks wait until the parent becomes
// active. A root counts as having an active parent.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !alive()) return;
    activeSelf_ = active;
    GameObject* parent = parentObject();
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

// ---- components ----

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!component || !alive() || destroying_) return nullptr;
    if (component->gameObject_ || !component->alive()) {
        Debug::LogError("AddComponent: the component already belongs to an object");
        return nullptr;
    }
    // An object has one transform, so a transform passed in here replaces the current one instead
    // of being appended.
    if (auto t = std::dynamic_pointer_cast<Transform>(component)) return ReplaceTransform(std::move(t));
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (auto* b = c->AsBehaviour()) {
        // The behaviour is registered before Awake can run. On an inactive object Awake and
        // OnEnable wait for the first Activate.
        Player::Current().RegisterBehaviour(b);
        if (activeInHierarchy_) ActivateBehaviour(b);
    }
    return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    if (!info || !info->factory) {
        Debug::LogError("AddComponent: no component type named '" + std::string(typeName) + "'");
        return nullptr;
    }
    auto obj = info->factory();
    auto comp = std::dynamic_pointer_cast<Component>(obj);
    if (!comp) {
        Debug::LogError("AddComponent: '" + std::string(typeName) + "' is not a component type");
        return nullptr;
    }
    return AddComponent(std::move(comp));
}

Component* GameObject::ReplaceTransform(std::shared_ptr<Transform> t) {
    if (!transform_) return nullptr;
    const Transform& added = *t;
    const Transform& current = *transform_;
    // Compares exact dynamic types, so a class derived from the current transform's type is
    // accepted, while the same type is refused.
    if (typeid(added) == typeid(current)) {
        Debug::LogError("AddComponent: the object already has a transform of this type");
        return nullptr;
    }
    Transform* old = transform_;
    t->TakeOver(*old);
    t->gameObject_ = this;
    for (auto& c : components_)
        if (c.get() == old) {
            // old is still used after the loop and must outlive the overwrite of its slot, so Bury
            // gets the pointer first. Assigning in place keeps the transform's position in the
            // component order.
            Player::Current().Bury(c);
            c = t;
            break;
        }
    old->gameObject_ = nullptr;
    old->MarkDestroyed();
    transform_ = t.get();
    return transform_;
}

namespace {
// An unknown type name gives a null info, which matches nothing, so lookups by name return null or
// an empty list without logging.
bool Matches(const TypeInfo* info, const Component& c) { return info && info->isInstance && info->isInstance(c); }
}  // namespace

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    for (const auto& c : components_)
        if (Matches(info, *c)) return c.get();
    return nullptr;
}

std::vector<Component*> GameObject::GetComponents(std::string_view typeName) const {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (Matches(info, *c)) out.push_back(c.get());
    return out;
}

Component* GameObject::GetComponentInChildren(std::string_view typeName, bool includeInactive) const {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    Component* found = nullptr;
    if (!info) return nullptr;
    VisitSubtree(includeInactive, [&](Component* c) {
        if (Matches(info, *c)) found = c;
        // Returning false stops the walk at the first match.
        return found == nullptr;
    });
    return found;
}

std::vector<Component*> GameObject::GetComponentsInChildren(std::string_view typeName, bool includeInactive) const {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    std::vector<Component*> out;
    if (!info) return out;
    VisitSubtree(includeInactive, [&](Component* c) {
        if (Matches(info, *c)) out.push_back(c);
        return true;
    });
    return out;
}

// Starts with this object itself and ignores whether the objects on the way up are active.
Component* GameObject::GetComponentInParent(std::string_view typeName) const {
    for (const GameObject* go = this; go; go = go->parentObject())
        if (auto* c = go->GetComponent(typeName)) return c;
    return nullptr;
}

// ---- finding ----

namespace {
// Depth first, parent before children. An inactive object hides its whole subtree, even if the
// name matches below it.
GameObject* FindActiveByName(GameObject* go, std::string_view name) {
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (const auto& kid : go->transform()->childObjects())
        if (auto* f = FindActiveByName(kid.get(), name)) return f;
    return nullptr;
}
}  // namespace

// A bare name is searched at any depth; a name with a slash is resolved from the roots. For
// example "/ui/menu/ok" loses its leading slash, then first is "ui" and rest is "menu/ok".
GameObject* GameObject::Find(std::string_view path) {
    const auto& roots = Player::Current().sceneRoots();
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (auto* f = FindActiveByName(roots[i].get(), path)) return f;
        return nullptr;
    }
    std::string_view first = path.substr(0, slash), rest = path.substr(slash + 1);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        GameObject* root = roots[i].get();
        // Roots may share a name, so a root where the rest of the path fails does not end the
        // search.
        if (!root->activeInHierarchy() || root->name() != first) continue;
        // A trailing slash, as in "ui/", leaves rest empty and means the root itself.
        Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

namespace {
// With firstOnly, the calls still to come return at once when out holds a match, so the result is
// the first in hierarchy order.
void CollectTagged(GameObject* go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!go->activeInHierarchy() || (firstOnly && !out.empty())) return;
    if (go->CompareTag(tag)) out.push_back(go);
    for (const auto& kid : go->transform()->childObjects()) CollectTagged(kid.get(), tag, out, firstOnly);
}
}  // namespace

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& root : Player::Current().sceneRoots()) {
        CollectTagged(root.get(), tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& root : Player::Current().sceneRoots()) CollectTagged(root.get(), tag, out, false);
    return out;
}

// ---- destruction ----

void GameObject::CollectSubtree(std::vector<std::shared_ptr<GameObject>>& out) {
    // Self goes in before the children, so front() is the subtree's root. The shared pointers keep
    // the objects alive while DestroyNow runs callbacks.
    out.push_back(std::static_pointer_cast<GameObject>(shared_from_this()));
    if (!transform_) return;
    for (const auto& kid : transform_->childObjects()) kid->CollectSubtree(out);
}

// Works in passes over the whole subtree: mark, OnDisable, OnDestroy, detach, then mark destroyed.
// An OnDestroy callback thus runs after the OnDisable pass has covered all collected objects, and
// while the root is still attached to its parent.
void GameObject::DestroyNow() {
    if (destroying_ || !alive()) return;
    Player& player = Player::Current();
    std::vector<std::shared_ptr<GameObject>> subtree;
    CollectSubtree(subtree);
    player.Bury(subtree.front());
    // Marked before any callback, so AddComponent refuses new components and RefreshActive cannot
    // switch these objects back on.
    for (auto& go : subtree) go->destroying_ = true;
    for (auto& go : subtree)
        for (std::size_t i = 0; i < go->components_.size(); ++i)
            if (auto* b = go->components_[i]->AsBehaviour()) go->DisableBehaviour(b, true);
    for (auto& go : subtree)
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            auto c = go->components_[i];
            auto* b = c->AsBehaviour();
            // Skips a behaviour whose own destruction has already begun, so OnDestroy is not sent
            // twice.
            if (!b || b->destroying_) continue;
            b->destroying_ = true;
            // A behaviour that never had Awake, for instance on an object that was never active,
            // gets no OnDestroy.
            if (b->awoken_) SafeCall(b, &Behaviour::OnDestroy);
            b->StopAllRoutines();
        }
    if (transform_) transform_->Detach();
    for (auto& go : subtree) {
        for (auto& c : go->components_) {
            if (auto* b = c->AsBehaviour(); b && b->slot_ >= 0) player.UnregisterBehaviour(b);
            c->MarkDestroyed();
        }
        // Cleared without RefreshActive, because the OnDisable pass has already run.
        go->activeInHierarchy_ = false;
        go->MarkDestroyed();
    }
}

namespace detail {
// A component stands for its object here. The object itself is tried first, then its components in
// order.
Object* FindRelated(Object* obj, bool (*match)(Object*)) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!IsAlive(go)) return nullptr;
    if (match(go)) return go;
    for (const auto& c : go->components())
        if (match(c.get())) return c.get();
    return nullptr;
}
}  // namespace detail

void DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!IsAlive(go)) return;
    if (go->parentObject()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects; keeping its root instead");
        while (go->parentObject()) go = go->parentObject();
    }
    // The flag goes on the topmost ancestor: for a/b/c, passing c marks a.
    go->dontDestroyOnLoad_ = true;
}

}  // namespace engine
