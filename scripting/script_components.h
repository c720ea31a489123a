#pragma once
// Small components that scene data and templates attach: the overlay counting what scripts
// still hold, the script callback and cached table, and four behaviours (animation end, spin,
// the kept global node, delayed destruction).
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "binding/handles.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace hall {

// A developer overlay: by type, the engine objects scripts still refer to (by default only those
// already destroyed), with a button that frees memory.
class LuaCSRefDisplay : public engine::Behaviour {
public:
    struct ObjTypeCount {
        std::string objType;
        int objCount = 0;
    };
    bool CheckDestoryOnly = true;

    // Throws when there is no main script state.
    std::vector<ObjTypeCount> GetTypeCountList() const;
    void OnGUI();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t guiClient_ = 0;
};

class LuaCallback : public engine::Behaviour {
public:
    lua::Function func;
    // Calls func(transform, state) while it is alive; a script error reaches the caller.
    void Call(const std::string& state);
};

class LuaCachedTable : public engine::Behaviour {
public:
    lua::Table table;
    void OnDestroy() override { table = lua::Table(); }
};

class AnimatorComplete : public engine::Behaviour {
public:
    std::function<void()> onComplete;
    // Pointer raycasts pass through the animated object: it gets a canvas group that does not
    // block them, unless it has one already.
    void OnEnable() override;
    void OnComplete() {
        if (onComplete) onComplete();
    }
};

// Spins its object about the world vertical axis at 100 degrees a second of game time.
class Rotate : public engine::Behaviour {
public:
    engine::Vector3 angle;
    void Start() override;
    void Update() override;
};

// Keeps one global node across scenes: the first scene's copy survives under GlobalObjName,
// later copies destroy themselves.
class CheckGlobalNode : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> GlobalNodePre;
    std::string GlobalObjName;
    engine::Ref<engine::GameObject> SplashFromLoadingToLogin;
    void Start() override;
};

class DelayDestroy : public engine::Behaviour {
public:
    float Delay = 1;
    void Start() override;
    void OnDelayDestroy();
};

// Scene data names them all; scripts see LuaCallback.
void RegisterScriptComponentTypes();
void AddScriptComponentClasses();

}  // namespace hall
