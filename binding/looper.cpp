/*
 * Calls the script loop's Update, LateUpdate and FixedUpdate functions from the matching engine
 * callbacks, through handles taken in SetState.
 */
#include "binding/looper.h"

#include "binding/call.h"
#include "binding/runtime_scripts.h"
#include "binding/state.h"
#include "engine/core/debug.h"

namespace lua {

void LuaLooper::SetState(State& state) {
    if (!state.started()) throw std::runtime_error("the looper needs a started script state");
    Table& loop = state.Extension<RuntimeHooks>().loop;
    update_ = loop.GetFunction("Update");
    lateUpdate_ = loop.GetFunction("LateUpdate");
    fixedUpdate_ = loop.GetFunction("FixedUpdate");
}

void LuaLooper::Raise(const Function& f) {
    // Before SetState and after OnDestroy the handles are empty, so the frame passes without a
    // call.
    if (!f.IsAlive()) return;
    f.Invoke();
}

void LuaLooper::OnDestroy() {
    update_.Dispose();
    lateUpdate_.Dispose();
    fixedUpdate_.Dispose();
}

}  // namespace lua
