#pragma once
// StateMachineBehaviour: code placed on an animator state in the controller file. Every animator
// gets its own instances (with the fields the file sets), called while the animator updates: when
// the state is entered, on every update while it plays (a transition's two states both count),
// and when it is left.
#include "engine/core/object.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour : public Object {
public:
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

}  // namespace engine
