/*
 * Gives one shared wrapper per script function and bound value, so delegates made from the same
 * pair carry equal keys while a wrapper lives.
 */
#include "binding/delegate_factory.h"

namespace lua {

namespace {
// Only the address counts: it marks a bound nil, whose lua_topointer is null, apart from an
// unbound function.
const char kBoundToNil = 0;
}

std::shared_ptr<ScriptWrapper> DelegateCache::Get(lua_State* L, int fnIndex, int selfIndex) {
    const void* fn = lua_topointer(L, fnIndex);
    bool hasSelf = selfIndex != 0;
    const void* self = hasSelf ? lua_topointer(L, selfIndex) : nullptr;
    auto key = std::make_tuple(fn, self, hasSelf);
    auto& slot = wrappers_[key];
    if (auto w = slot.lock()) return w;
    auto w = std::make_shared<ScriptWrapper>();
    w->fn = Function(L, fnIndex);
    if (hasSelf) w->self = Handle(L, selfIndex);
    w->hasSelf = hasSelf;
    State* s = State::From(L);
    w->key = engine::DelegateKey{fn, hasSelf ? (self ? self : &kBoundToNil) : nullptr,
                                 reinterpret_cast<std::uintptr_t>(s->Core().get())};
    // w is still held here, so the sweep below, which first runs at 128 entries, keeps this one.
    slot = w;
    // Forget wrappers nobody holds any more, so the map stays as small as the live set.
    if (wrappers_.size() > 64 && wrappers_.size() % 64 == 0)
        for (auto it = wrappers_.begin(); it != wrappers_.end();)
            it = it->second.expired() ? wrappers_.erase(it) : std::next(it);
    return w;
}

DelegateCache& DelegateCacheOf(State& state) { return state.Extension<DelegateCache>(); }

}  // namespace lua
