#pragma once
// Hand-written conveniences on the transform, the UI button and the component base (a node's
// SetText, x, onClick, ...), added as the last step of building a script state. Each member runs
// through a TryCatch: one of a fixed number of entry points per process, which turns host
// exceptions into script errors of the calling line.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "binding/state.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace hall {

struct TryCatchInfo {
    std::type_index type = typeid(void);
    std::string name;
    bool isStatic = false;
    // Argument 1 of the call in progress as an engine object; none for static members.
    engine::Object* Self() const;
};

class TryCatch;
using ManualFunction = std::function<void(TryCatchInfo& T)>;

class TryCatch : public TryCatchInfo {
public:
    static constexpr std::size_t kEntryPoints = 100;
    static constexpr const char* kExhausted = "TryCatch has no more LuaCSFunction, Please add more！";

    ManualFunction manualFunc;
    std::size_t entry = 0;  // the entry point serving this member

    // The call in progress (process-wide, set afresh by every member call).
    static inline lua_State* L = nullptr;
    static inline int ret = 0;
    static inline std::type_index classType = typeid(void);

    // Takes the next entry point; logs kExhausted and throws when all are taken.
    static TryCatch& Create(std::string name, ManualFunction func, bool isStatic);
    static std::size_t registered();
    // Runs the member for the call in progress and answers its number of results.
    int Call(lua_State* state);
    static void ResetForTests();
};

class TALMOREX_ManualWrap {
public:
    static inline lua::State* lua = nullptr;

    // Adds the members to Engine.Transform, Engine.UI.Button and Engine.Component.
    static void Register(lua::State& state);

    static int ArgsCount();
    // Negative positions count from the last argument.
    static engine::Object* Vobject(int pos);
    static std::optional<std::string> Vstring(int pos);
    static bool Vbool(int pos);
    static int Vint(int pos);
    static float Vfloat(int pos);
    static void Out(engine::Object* obj);
    // Argument 1 as T; for a component that is no T, the T on the same object (none without).
    template <class T>
    static T* Self();
    static engine::Transform* Transform_Child_Param(int paramCount);
    static engine::Transform* Transform_Child() { return Transform_Child_Param(1); }
    // Sets the child's text (text given) and answers ""; or answers it (none).
    static std::string Transform_Text(const std::optional<std::string>& text);
};

// Makes TALMOREX_ManualWrap the script host's extension binder.
void InstallManualWrap();

}  // namespace hall
