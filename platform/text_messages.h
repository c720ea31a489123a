#pragma once
// Native callbacks by name with one text: the component's handlers, registered as the type's
// messages (a null payload arrives as the empty text).
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/type_registry.h"
#include "engine/core/variant.h"

namespace hall {

template <class T>
void AddTextMessages(engine::TypeBuilder<T>& b,
                     std::initializer_list<std::pair<const char*, void (T::*)(const std::string&)>> handlers) {
    for (const auto& [name, handler] : handlers) {
        b.info().messages[name] = [handler = handler](engine::Object& o, const engine::Variant& v) {
            (static_cast<T&>(o).*handler)(v.isNull() ? std::string() : v.AsString());
        };
    }
}

}  // namespace hall
