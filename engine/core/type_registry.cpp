/*
 * Describes classes by name, with their base, fields and message handlers, and uses those
 * descriptions to deliver messages to components. Bases are linked by name and looked up at each
 * step, so lookups climb from a class towards its root. Sending a message asks the registry for
 * each component's type, finds the nearest handler along that chain and calls it. Broadcasting
 * repeats this down the active part of the hierarchy.
 */
#include "engine/core/type_registry.h"

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

// Null for a root class and also for a base name that is not registered. Because the lookup
// happens at each call, a base may be added after the classes that name it.
const TypeInfo* TypeInfo::base() const { return baseName.empty() ? nullptr : TypeRegistry::Instance().Find(baseName); }

// A class counts as a subclass of itself. The limit of 64 steps ends the walk if base names form a
// loop.
bool TypeInfo::IsSubclassOf(std::string_view otherName) const {
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 64; t = t->base(), ++guard)
        if (t->name == otherName) return true;
    return false;
}

// Collects the chain upwards, then reads it backwards so that inherited fields come first. The
// pointers lead into each type's own field list, so adding fields to a type later can leave them
// dangling.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t && chain.size() < 64; t = t->base()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// Searches from this class upwards, so a field declared here hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 64; t = t->base(), ++guard)
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const std::function<void(Object&, const Variant&)>* TypeInfo::FindMessage(std::string_view method) const {
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 64; t = t->base(), ++guard) {
        auto it = t->messages.find(method);
        if (it != t->messages.end()) return &it->second;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry* registry = new TypeRegistry();  // lives for the process: used during exit
    return *registry;
}

// Registers the built-in classes. The references from Add stay valid as more types are added,
// since each TypeInfo has its own heap allocation. The field accessors cast without a check, so
// they must be given an object of the class they are listed under or of a subclass.
TypeRegistry::TypeRegistry() {
    Add("Object", typeid(Object)).isInstance = [](const Object&) { return true; };
    auto& go = Add("GameObject", typeid(GameObject));
    go.baseName = "Object";
    go.isInstance = [](const Object& o) { return dynamic_cast<const GameObject*>(&o) != nullptr; };
    auto& comp = Add("Component", typeid(Component));
    comp.baseName = "Object";
    comp.isInstance = [](const Object& o) { return dynamic_cast<const Component*>(&o) != nullptr; };
    auto& tr = Add("Transform", typeid(Transform));
    tr.baseName = "Component";
    tr.isInstance = [](const Object& o) { return dynamic_cast<const Transform*>(&o) != nullptr; };
    tr.fields.push_back(
        {"localPosition", [](const Object& o) { return Variant(static_cast<const Transform&>(o).localPosition()); },
         [](Object& o, const Variant& v) { static_cast<Transform&>(o).set_localPosition(v.To<Vector3>()); }});
    tr.fields.push_back(
        {"localRotation", [](const Object& o) { return Variant(static_cast<const Transform&>(o).localRotation()); },
         [](Object& o, const Variant& v) { static_cast<Transform&>(o).set_localRotation(v.To<Quaternion>()); }});
    tr.fields.push_back(
        {"localScale", [](const Object& o) { return Variant(static_cast<const Transform&>(o).localScale()); },
         [](Object& o, const Variant& v) { static_cast<Transform&>(o).set_localScale(v.To<Vector3>()); }});
    auto& beh = Add("Behaviour", typeid(Behaviour));
    beh.baseName = "Component";
    beh.isInstance = [](const Object& o) { return dynamic_cast<const Behaviour*>(&o) != nullptr; };
    beh.fields.push_back({"enabled",
                          [](const Object& o) { return Variant(static_cast<const Behaviour&>(o).enabled()); },
                          [](Object& o, const Variant& v) { static_cast<Behaviour&>(o).set_enabled(v.AsBool()); }});
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    auto it = byName_.find(name);
    TypeInfo* info;
    // Adding a known name again returns the same entry with its fields, base and handlers kept;
    // only its type is set anew.
    if (it != byName_.end()) {
        info = it->second.get();
    } else {
        auto owned = std::make_unique<TypeInfo>();
        owned->name = name;
        // The plain pointer is taken before ownership moves into the map; the object itself does
        // not move.
        info = owned.get();
        byName_.emplace(std::move(name), std::move(owned));
    }
    info->type = type;
    byType_[type] = info;
    return *info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& obj) const {
    if (const TypeInfo* exact = Find(typeid(obj))) return exact;
    // An unregistered subclass: the deepest registered class it is an instance of.
    const TypeInfo* best = nullptr;
    // Starts below zero so that a root class, at depth 0, can still be chosen. For an unregistered
    // subclass of Transform, Object scores 0, Component 1 and Transform 2, so Transform wins.
    int bestDepth = -1;
    for (const auto& [name, info] : byName_) {
        // Types registered without an instance test can only be found by the exact match above.
        if (!info->isInstance || !info->isInstance(obj)) continue;
        int depth = 0;
        for (const TypeInfo* t = info->base(); t && depth < 64; t = t->base()) ++depth;
        if (depth > bestDepth) {
            best = info.get();
            bestDepth = depth;
        }
    }
    return best;
}

// Null when the name is unknown or its type has no factory; the built-in types are registered
// without one.
std::shared_ptr<Object> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    return info && info->factory ? info->factory() : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

// ---- messages ----

namespace {
// Calls at most one handler per component, the one nearest its own class, and tells whether there
// was any. An inactive object receives nothing.
bool Deliver(GameObject& go, std::string_view method, const Variant& arg) {
    if (!go.activeInHierarchy()) return false;
    bool any = false;
    auto comps = go.components();  // handlers may add or remove components
    for (auto& c : comps) {
        // An earlier handler may have destroyed this component.
        if (!c->alive()) continue;
        const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
        const auto* handler = info ? info->FindMessage(method) : nullptr;
        if (!handler) continue;
        // Set before the call, so a handler that throws still counts as a receiver.
        any = true;
        // A standard exception is logged and the remaining components still get the message; other
        // thrown types pass on to the sender.
        try {
            (*handler)(*c, arg);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    return any;
}

void DeliverDown(GameObject& go, std::string_view method, const Variant& arg, bool& any) {
    // An inactive object ends the walk for its whole branch.
    if (!go.activeInHierarchy()) return;
    auto keep = go.shared_from_this();
    // Deliver stands on the left so that it runs even when a receiver was already found.
    any = Deliver(go, method, arg) || any;
    // Copied after the object's own handlers have run, so children they added are included. The
    // copy shares ownership, so later handlers can detach or reorder children without upsetting
    // the loop.
    auto kids = go.transform()->childObjects();
    for (auto& kid : kids) DeliverDown(*kid, method, arg, any);
}
}  // namespace

bool GameObject::SendMessage(std::string_view method, const Variant& arg, bool requireReceiver) {
    // Holds the object through the call, since a handler may drop the last other reference to it.
    // The object must already be owned by a shared_ptr.
    auto keep = shared_from_this();
    bool any = Deliver(*this, method, arg);
    if (!any && requireReceiver) Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
    return any;
}

bool GameObject::SendMessage(std::string_view method) { return SendMessage(method, Variant{}, false); }

void GameObject::BroadcastMessage(std::string_view method, const Variant& arg, bool requireReceiver) {
    bool any = false;
    DeliverDown(*this, method, arg, any);
    // Logged once for the whole tree, and only when no object in it had a handler.
    if (!any && requireReceiver) Debug::LogError("BroadcastMessage " + std::string(method) + " has no receiver!");
}

// Goes to all the components of the object, this one included; without an object it answers false
// and logs nothing.
bool Component::SendMessage(std::string_view method, const Variant& arg, bool requireReceiver) const {
    return gameObject_ && gameObject_->SendMessage(method, arg, requireReceiver);
}
bool Component::SendMessage(std::string_view method) const { return gameObject_ && gameObject_->SendMessage(method); }
void Component::BroadcastMessage(std::string_view method, const Variant& arg, bool requireReceiver) const {
    if (gameObject_) gameObject_->BroadcastMessage(method, arg, requireReceiver);
}

}  // namespace engine
