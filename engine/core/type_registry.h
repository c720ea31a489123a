#pragma once
// Runtime type information for engine classes registered by name: base, factory, instance test,
// data fields over Variant and message handlers. Scene loading, Instantiate, SendMessage and the
// by-name component calls use it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::function<Variant(const Object&)> get;
    std::function<void(Object&, const Variant&)> set;
};

struct TypeInfo {
    std::string name;      // registered (script) name, e.g. "Image" or "HallFramework.Main"
    std::string baseName;  // empty for a root class
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Object>()> factory;  // empty for abstract classes
    std::function<bool(const Object&)> isInstance;
    std::vector<FieldInfo> fields;  // own fields; bases' come from the base
    std::map<std::string, std::function<void(Object&, const Variant&)>, std::less<>> messages;

    const TypeInfo* base() const;
    bool IsSubclassOf(std::string_view otherName) const;  // itself included
    // Own and inherited fields, base first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    // Handler of this class or the nearest base.
    const std::function<void(Object&, const Variant&)>* FindMessage(std::string_view method) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Registers (or reopens) class T under `name`.
    template <class T>
    TypeBuilder<T> Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The most derived registered class of the object's runtime type (walks registered bases).
    const TypeInfo* TypeOf(const Object& obj) const;
    std::shared_ptr<Object> Create(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

    TypeInfo& Add(std::string name, std::type_index type);

private:
    TypeRegistry();
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& base(std::string baseName) {
        info_.baseName = std::move(baseName);
        return *this;
    }
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        if (auto* b = TypeRegistry::Instance().Find(typeid(B))) info_.baseName = b->name;
        return *this;
    }
    // A field read and written through member accessors or a data member.
    template <class V>
    TypeBuilder& field(std::string name, V T::*member) {
        info_.fields.push_back({std::move(name),
                                [member](const Object& o) { return Variant::From(static_cast<const T&>(o).*member); },
                                [member](Object& o, const Variant& v) { static_cast<T&>(o).*member = v.To<V>(); }});
        return *this;
    }
    template <class G, class S>
    TypeBuilder& property(std::string name, G getter, S setter) {
        info_.fields.push_back({std::move(name),
                                [getter](const Object& o) {
                                    // Getters need not be const.
                                    return Variant::From((const_cast<T&>(static_cast<const T&>(o)).*getter)());
                                },
                                [setter](Object& o, const Variant& v) {
                                    using Arg = std::decay_t<typename SetterArg<S>::type>;
                                    (static_cast<T&>(o).*setter)(v.To<Arg>());
                                }});
        return *this;
    }
    TypeBuilder& field(FieldInfo f) {
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // Message handler for SendMessage/BroadcastMessage (argument ignored by void methods).
    TypeBuilder& message(std::string method, void (T::*fn)()) {
        info_.messages[std::move(method)] = [fn](Object& o, const Variant&) { (static_cast<T&>(o).*fn)(); };
        return *this;
    }
    template <class A>
    TypeBuilder& message(std::string method, void (T::*fn)(A)) {
        info_.messages[std::move(method)] = [fn](Object& o, const Variant& v) {
            (static_cast<T&>(o).*fn)(v.To<std::decay_t<A>>());
        };
        return *this;
    }
    TypeBuilder& factory(std::function<std::shared_ptr<Object>()> make) {
        info_.factory = std::move(make);
        return *this;
    }
    TypeBuilder& abstract() {
        info_.factory = nullptr;
        return *this;
    }
    TypeInfo& info() { return info_; }

private:
    template <class S>
    struct SetterArg;
    template <class C, class A>
    struct SetterArg<void (C::*)(A)> {
        using type = A;
    };
    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Object, T>);
    TypeInfo& info = Add(std::move(name), typeid(T));
    info.isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.factory = [] { return std::shared_ptr<Object>(std::make_shared<T>()); };
    return TypeBuilder<T>(info);
}

}  // namespace engine
