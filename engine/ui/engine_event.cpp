/*
 * Delivers a scene-defined listener call by method name, through SendMessage for a GameObject and
 * the type registry's handler for other objects.
 */
#include "engine/ui/engine_event.h"

#include "engine/core/debug.h"

namespace engine::ui::detail {

bool InvokePersistent(Object& target, const std::string& method, const Variant& arg) {
    if (auto* go = dynamic_cast<GameObject*>(&target)) return go->SendMessage(method, arg);
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(target);
    const auto* handler = type ? type->FindMessage(method) : nullptr;
    // A missing handler is logged, not thrown, so later listeners still run.
    if (!handler) {
        Debug::LogWarning("Event listener: " + target.name() + " has no method " + method);
        return false;
    }
    (*handler)(target, arg);
    return true;
}

}  // namespace engine::ui::detail
