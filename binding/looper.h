#pragma once
// The per-frame script looper: a behaviour that raises UpdateBeat, LateUpdateBeat and
// FixedUpdateBeat in the frame's update, late update and fixed steps.
#include "binding/handles.h"
#include "engine/core/component.h"

namespace lua {

class State;

class LuaLooper : public engine::Behaviour {
public:
    // Starts raising the events of a started state.
    void SetState(State& state);
    void Update() override { Raise(update_); }
    void LateUpdate() override { Raise(lateUpdate_); }
    void FixedUpdate() override { Raise(fixedUpdate_); }
    void OnDestroy() override;

private:
    void Raise(const Function& f);
    Function update_, lateUpdate_, fixedUpdate_;
};

}  // namespace lua
