#pragma once
// The one script host: builds the script state when it is created, starts the scripts, answers
// the host's calls into scripts by name, and offers collection and shutdown.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/handles.h"
#include "binding/state.h"
#include "engine/core/component.h"

namespace lua {
class LuaLooper;
}

namespace HallFramework {

class LuaManager : public engine::Behaviour {
public:
    static inline LuaManager* inst = nullptr;
    static inline bool isStartOk = false;
    // Adds the hand-written members once the registry has run (the extension binder).
    static inline std::function<void(lua::State&)> extensionBinder;

    std::unique_ptr<lua::State> lua;
    engine::Ref<lua::LuaLooper> loop;
    std::vector<std::string> gameLuaPaths;
    std::optional<std::string> lastGameLuaPath;

    ~LuaManager() override;

    void Awake() override;
    // Starts the scripts on Main.Inst (its routines run the frame-waiting coroutines, its object
    // gets the looper).
    void InitStart();
    // The same with an explicit host component.
    void InitStart(engine::Behaviour& mainHost);

    void AddGameLuaPath(const std::string& moduleName);
    void InitGameLuaPath();
    void ClearGameLuaPath();

    void DoFile(const std::string& filename);
    static lua::Function GetFunction(const std::string& func);
    lua::Table GetTable(const std::string& tableName);
    // All results of the named function; none when there is no such function.
    std::optional<std::vector<std::any>> CallFunction(const std::string& funcName, const std::vector<std::any>& args);
    void LuaGC();
    void Close();

    static void ResetForTests();

private:
    void BuildState();
};

// Script values as host values: nil (empty), bool, double, std::string, lua::Table,
// lua::Function, or lua::Handle for anything else.
std::any ToAny(const lua::Value& v);

}  // namespace HallFramework
