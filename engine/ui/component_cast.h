#pragma once
// ComponentCast<T>(c): dynamic_cast for the UI's hot loops (batching, layout and mesh effects
// look at every component of every object). The offset of a base within an object depends only
// on the object's dynamic type, so the answer is remembered per type in a small direct-mapped
// table: a lookup instead of a walk of the class graph with name compares. Main thread only,
// like the rest of the UI.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine::ui {

template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool hit = false;
    };
    static Slot slots[64];
    const std::type_info* type = &typeid(*c);
    Slot& s = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    if (s.type != type) {
        // A miss (first sight, or another type in the slot): ask the language and remember.
        T* t = dynamic_cast<T*>(c);
        s.type = type;
        s.hit = t != nullptr;
        s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
    }
    return s.hit ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset) : nullptr;
}

template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine::ui
