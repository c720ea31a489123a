/*
 * Checks that the framework's folder paths are computed from the data path and module name and
 * then kept until they are explicitly recomputed.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "framework/app_const.h"
#include "framework/app_info.h"

using namespace HallFramework;

TEST(Settings, GamePathFollowsModuleNameOnlyAfterReset) {
    engine::Application::set_dataPath("/opt/hall");
    TALMOREX_AppConst::ComputeFolders();
    EXPECT_EQ(AppInfo::moduleName, "Hall");
    EXPECT_EQ(TALMOREX_AppConst::GamePath, "/opt/hall/_GameModule/Hall");
    EXPECT_EQ(TALMOREX_AppConst::FrameworkRoot, "/opt/hall/_GameCenter/HallFramework");
    AppInfo::moduleName = "Fish";
    // Changing moduleName alone leaves the stored path as it was; Reset rebuilds it.
    EXPECT_EQ(TALMOREX_AppConst::GamePath, "/opt/hall/_GameModule/Hall");
    TALMOREX_AppConst::Reset();
    EXPECT_EQ(TALMOREX_AppConst::GamePath, "/opt/hall/_GameModule/Fish");
    EXPECT_EQ(TALMOREX_AppConst::viewScale, 0.8888889f);
}
