/*
 * Pushes the value held in a std::any onto the Lua stack by finding its exact type. A fixed list
 * of types is tried first, then the pushers added at run time in the order they were added; an
 * empty or unmatched value becomes nil. The pusher list is shared by the whole process and has no
 * lock.
 */
#include "binding/any_stack.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "binding/lua.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace lua {

namespace {

template <class T>
bool TryPush(lua_State* L, const std::any& v) {
    // The pointer form of any_cast yields null on a mismatch instead of throwing. It doesn't
    // convert: a pointer to a derived class won't match engine::Object*.
    if (const T* p = std::any_cast<T>(&v)) {
        Stack<T>::push(L, *p);
        return true;
    }
    return false;
}

std::vector<AnyPusher>& Pushers() {
    static std::vector<AnyPusher> pushers;
    return pushers;
}

}  // namespace

void AddAnyPusher(AnyPusher pusher) {
    for (AnyPusher p : Pushers())
        if (p == pusher) return;
    Pushers().push_back(pusher);
}

void PushAny(lua_State* L, const std::any& v) {
    if (!v.has_value()) {
        lua_pushnil(L);
        return;
    }
    if (TryPush<bool>(L, v) || TryPush<int>(L, v) || TryPush<double>(L, v) || TryPush<float>(L, v) ||
        TryPush<long>(L, v) || TryPush<long long>(L, v) || TryPush<unsigned>(L, v) || TryPush<std::int16_t>(L, v) ||
        TryPush<std::uint16_t>(L, v) || TryPush<std::uint8_t>(L, v) || TryPush<std::uint64_t>(L, v) ||
        TryPush<std::string>(L, v) || TryPush<std::string_view>(L, v) || TryPush<Bytes>(L, v) ||
        TryPush<engine::Vector2>(L, v) || TryPush<engine::Vector3>(L, v) || TryPush<engine::Vector4>(L, v) ||
        TryPush<engine::Quaternion>(L, v) || TryPush<engine::Color>(L, v) || TryPush<engine::Rect>(L, v) ||
        TryPush<Value>(L, v) || TryPush<Table>(L, v) || TryPush<Function>(L, v) || TryPush<engine::Object*>(L, v) ||
        TryPush<engine::GameObject*>(L, v) || TryPush<engine::Transform*>(L, v) || TryPush<engine::Component*>(L, v) ||
        TryPush<std::shared_ptr<engine::Object>>(L, v) || TryPush<std::shared_ptr<engine::GameObject>>(L, v))
        return;
    // A string literal put into a std::any is stored as const char*, so it arrives here and not at
    // std::string.
    if (const char* const* s = std::any_cast<const char*>(&v)) {
        Stack<const char*>::push(L, *s);
        return;
    }
    // The first pusher to return true ends the search, so one that returns false must leave the
    // stack as it was.
    for (AnyPusher pusher : Pushers())
        if (pusher(L, v)) return;
    lua_pushnil(L);
}

}  // namespace lua
