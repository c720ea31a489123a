#include "scripting/lua_loader.h"

#include "framework/app_const.h"

namespace hall {

TALMOREX_LuaLoader& TALMOREX_LuaLoader::inst() {
    if (!instance_) instance_ = std::make_unique<TALMOREX_LuaLoader>();
    return *instance_;
}

void TALMOREX_LuaLoader::ResetForTests() { instance_.reset(); }

TALMOREX_LuaLoader::TALMOREX_LuaLoader() {
    Instance = this;
    beZip = HallFramework::TALMOREX_AppConst::LuaBundleMode;
}

TALMOREX_LuaLoader::~TALMOREX_LuaLoader() = default;

}  // namespace hall
