#pragma once
// The host's one script loader.
#include <memory>
#include <string>
#include <vector>

#include "scripting/lua_file_utils.h"

namespace hall {

class TALMOREX_LuaLoader : public TALMOREX_LuaFileUtils {
public:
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
