#pragma once
// Base of singleton components bound to a named Java class: static calls and static field reads
// on that class. The class handle is released after every call, also when the call fails.
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/device/java_interop.h"

namespace hall {

template <class T>
class AndroidBehaviour : public engine::Behaviour {
public:
    static inline engine::Ref<T> instance;

    AndroidBehaviour() = default;
    void Awake() override { instance = engine::Ref<T>(static_cast<T*>(this)); }

    virtual std::string javaClassName() const = 0;

    template <class R = void, class... Args>
    R CallStatic(const std::string& method, Args&&... args) const {
        engine::JavaClass cls(javaClassName());
        return cls.template CallStatic<R>(method, std::forward<Args>(args)...);
    }

    template <class R>
    R GetStatic(const std::string& field) const {
        engine::JavaClass cls(javaClassName());
        return cls.template GetStatic<R>(field);
    }
};

}  // namespace hall
