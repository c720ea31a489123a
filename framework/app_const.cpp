/*
 * Defines the settings scripts can change, each with its starting value, and builds the folder
 * paths from the data path. Those three folder strings stay empty until ComputeFolders has run.
 */
#include "framework/app_const.h"

#include "engine/core/application.h"
#include "framework/app_info.h"

namespace HallFramework {

bool TALMOREX_AppConst::DebugMode = false;
bool TALMOREX_AppConst::LuaBundleMode = true;
bool TALMOREX_AppConst::UseResourcesLoad = false;
int TALMOREX_AppConst::GameFrameRate = 30;
std::string TALMOREX_AppConst::ExtName = ".u3d";
std::string TALMOREX_AppConst::BaseBundleFlag = "base";
std::string TALMOREX_AppConst::ExtendBundleFlag = "extend";
// Float literals matter here: 8 / 9 in integers would give 0.
float TALMOREX_AppConst::viewScale = 8.0f / 9.0f;
std::string TALMOREX_AppConst::AssetsConfig = "Assets";
std::string TALMOREX_AppConst::FrameworkRoot;
std::string TALMOREX_AppConst::ClientLuaRoot;
std::vector<std::string> TALMOREX_AppConst::ModuleList;
std::string TALMOREX_AppConst::GamePath;
bool TALMOREX_AppConst::Encryption = true;

// With data path "/d" and module "Hall" this gives "/d/_GameModule/Hall"; a later change of
// moduleName shows only after another call.
void TALMOREX_AppConst::Reset() { GamePath = engine::Application::dataPath() + "/_GameModule/" + AppInfo::moduleName; }

void TALMOREX_AppConst::ComputeFolders() {
    FrameworkRoot = engine::Application::dataPath() + "/_GameCenter/HallFramework";
    ClientLuaRoot = engine::Application::dataPath() + "/_GameCenter/ClientLua";
    Reset();
}

}  // namespace HallFramework
