#pragma once
// The frame-waiting globals: StartCoroutine(fn, ...), StopCoroutine(co), and inside such a
// coroutine WaitForSeconds(s) (scaled time), WaitForFixedUpdate(), WaitForEndOfFrame() and
// Yield(value) (next frame; a coroutine from StartCoroutine: until it ends). Each script coroutine
// runs as a routine of the host behaviour, so the frame loop resumes it in the right phase.
namespace engine {
class Behaviour;
}

namespace lua {

class State;

void RegisterFrameWaits(State& state, engine::Behaviour& host);

}  // namespace lua
