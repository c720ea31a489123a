#pragma once
// Script names of the engine's core classes, module Engine.
namespace lua {

class State;

// Engine.Object, GameObject, Component, Behaviour, Transform (bases last), Time, Input, Debug.
void RegisterEngineCore(State& state);

}  // namespace lua
