#pragma once
// The host's one script loader.
#include <memory>
#include <string>
#include <vector>

#include "scripting/lua_file_utils.h"

namespace hall {

// What the loader takes from the application constants when it is made.
struct LuaLoaderSettings {
    bool luaBundleMode = true;
    std::vector<std::string> moduleList;
};

class TALMOREX_LuaLoader : public TALMOREX_LuaFileUtils {
public:
    static inline LuaLoaderSettings settings;

    // Made at first use.
    static TALMOREX_LuaLoader& inst();
    static bool exists() { return instance_ != nullptr; }
    static void ResetForTests();

    TALMOREX_LuaLoader();
    ~TALMOREX_LuaLoader() override;

private:
    static inline std::unique_ptr<TALMOREX_LuaLoader> instance_;
};

}  // namespace hall
