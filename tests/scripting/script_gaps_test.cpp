// Members scripts reach for that were missing or wrong: array arguments of the message centre,
// Util's engine-object and file members, the games' hubs, read-only AppInfo constants, the live
// ModuleList, the loader's instance and the registry's AddBundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "binding/lua.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/transform.h"
#include "framework/app_const.h"
#include "framework/game_manager.h"
#include "framework/message_center.h"
#include "framework/resource_manager.h"
#include "scripting/loader_bindings.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_loader.h"
#include "scripting/lua_manager.h"
#include "scripting/notification_hubs.h"

namespace fs = std::filesystem;
using HallFramework::LuaManager;
using HallFramework::TALMOREX_AppConst;

namespace {

class MainHost : public engine::Behaviour {};

class ScriptGaps : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Debug::ResetForTests();
        LuaManager::ResetForTests();
        hall::LuaBinder::ResetForTests();
        hall::TALMOREX_LuaLoader::ResetForTests();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
        HallFramework::TALMOREX_GameManager::ResetForTests();
        hall::BY_NotificationToLua::ResetForTests();
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { log += m + "\n"; });
        dir = fs::temp_directory_path() / ("script_gaps_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "lua");
        std::ofstream(dir / "lua" / "Main.lua")
            << "local M = {} function M.GameInit() end function M.GameStart() end return M";
        TALMOREX_AppConst::LuaBundleMode = false;
        TALMOREX_AppConst::ClientLuaRoot = (dir / "lua").string();
        TALMOREX_AppConst::FrameworkRoot = dir.string();
        engine::Application::set_dataPath(dir.string());
        hall::RegisterLoaderBindings();
        mainObject = engine::GameObject::Create("Main");
        auto* mainHost = mainObject->AddComponent<MainHost>();
        managerObject = engine::GameObject::Create("LuaManager");
        manager = managerObject->AddComponent<LuaManager>();
        manager->InitStart(*mainHost);
    }
    void TearDown() override {
        TALMOREX_AppConst::ModuleList.clear();
        TALMOREX_AppConst::UseResourcesLoad = false;
        TALMOREX_AppConst::LuaBundleMode = true;
        managerObject.reset();
        mainObject.reset();
        engine::Player::ResetForTests();
        hall::BY_NotificationToLua::ResetForTests();
        HallFramework::TALMOREX_GameManager::ResetForTests();
        HallFramework::TALMOREX_ResourceManager::ResetForTests();
        HallFramework::TALMOREX_MessageCenter::ResetForTests();
        hall::LuaBinder::ResetForTests();
        engine::Debug::ResetForTests();
        fs::remove_all(dir);
    }
    // Runs the chunk and answers the global `result` as text.
    std::string Run(const std::string& code) {
        manager->lua->DoString(code);
        lua_State* L = manager->lua->L();
        lua_getglobal(L, "result");
        std::string out = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    std::string ErrorOf(const std::string& code) {
        try {
            manager->lua->DoString(code);
        } catch (const lua::LuaException& e) {
            return e.message();
        }
        return "no error";
    }

    fs::path dir;
    std::shared_ptr<engine::GameObject> mainObject, managerObject;
    LuaManager* manager = nullptr;
    std::string log;
    std::uint64_t logId = 0;
};

}  // namespace

TEST_F(ScriptGaps, PostAndCallSpreadAnArrayIntoPositionalArguments) {
    EXPECT_EQ(Run(R"(
        seen = {}
        local f = MessageFunc.New(function(...) seen[#seen + 1] = table.concat({...}, "+") end)
        MessageCenter.Register("Download", f)
        MessageCenter.Post("Download", {"a", "b", 3})
        MessageCenter.Post("Download", "x", "y")
        MessageCenter.Call(f, {"c", 4})
        f:Call({"d", 5})
        MessageCenter.DealMessage()
        result = table.concat(seen, ",")
    )"),
              "d+5,a+b+3,x+y,c+4");
}

TEST_F(ScriptGaps, UtilEngineObjectFileAndLogMembers) {
    auto parent = engine::GameObject::Create("parent");
    for (const char* name : {"a", "b"}) engine::GameObject::Create(name)->transform()->SetParent(parent->transform());
    auto gone = engine::GameObject::Create("gone");
    lua::Stack<engine::Object*>::push(manager->lua->L(), parent.get());
    lua_setglobal(manager->lua->L(), "parent");
    lua::Stack<engine::Object*>::push(manager->lua->L(), gone.get());
    lua_setglobal(manager->lua->L(), "gone");
    engine::Object::DestroyImmediate(gone.get());
    std::ofstream(dir / "one.txt") << "1";
    std::ofstream(dir / "two.log") << "2";

    EXPECT_EQ(Run(R"(
        local u = HallFramework.Util
        local names = u.GetAllFileNameWithExtension(")" +
                  dir.string() + R"(", "*.txt")
        result = table.concat({tostring(u.UObjectDestroyed(nil)), tostring(u.UObjectDestroyed(gone)),
                               tostring(u.UObjectDestroyed(parent)), names[1], tostring(#names),
                               tostring(u.GetAllFileNameWithExtension("/no/such/folder", "*"))}, ",")
        u.ClearChild(parent.transform, true)
        u.ClearChild(nil, true)
        u.ClearChild(gone, false)
        u.LogException("script failed here")
        u.GetUploadedImage()
        u.CaptureScreenShot(function() end)
        local ok, address = u.ParseIpFromHost("10.1.2.3")
        result = result .. "," .. tostring(ok) .. "," .. address .. "," .. tostring(parent.transform.childCount)
    )"),
              "true,true,false,one.txt,1,nil,true,10.1.2.3,0");
    EXPECT_NE(log.find("\t[Error]script failed here"), std::string::npos) << log;
}

TEST_F(ScriptGaps, GameHubFieldsAreAssignableAndTheHostRaisesThem) {
    Run(R"(
        BY_NotificationToLua.FishInScreen = System.Action_int(function(id) fish = id end)
        DGS_NotificationToLua.OnChangeToRoomCamera = DGS_NotificationToLua.DelegateOnChangeToRoomCamera(function() room = true end)
        DDS_NotificationToLua.OnEmptyTriggerEnterCallback =
            DDS_NotificationToLua.DelegateOnEmptyTriggerEnter(function(x, y, z) empty = x + y + z end)
    )");
    hall::BY_NotificationToLua::FishInScreen(7);
    hall::DGS_NotificationToLua::OnChangeToRoomCamera();
    hall::DDS_NotificationToLua::OnEmptyTriggerEnterCallback(1, 2, 3);
    EXPECT_EQ(Run("result = fish .. ',' .. tostring(room) .. ',' .. empty"), "7,true,6");
    Run("BY_NotificationToLua.FishInScreen = nil");
    EXPECT_FALSE(hall::BY_NotificationToLua::FishInScreen);
}

TEST_F(ScriptGaps, AppInfoConstantsAreReadOnly) {
    EXPECT_EQ(Run("result = AppInfo.width .. 'x' .. AppInfo.height .. ',' .. AppInfo.MixPrefix"), "1280x720,TALMOREX_");
    for (const char* constant : {"width", "height", "version", "buildMenuName", "androidVersionCode", "MixPrefix"}) {
        const std::string e = ErrorOf(std::string("AppInfo.") + constant + " = 1");
        EXPECT_NE(e.find("read-only"), std::string::npos) << constant << ": " << e;
    }
    EXPECT_EQ(Run("result = AppInfo.width"), "1280");
    EXPECT_EQ(Run("AppInfo.moduleName = 'Fish' result = AppInfo.moduleName"), "Fish");
}

TEST_F(ScriptGaps, ModuleListEditsInPlaceReachTheHost) {
    TALMOREX_AppConst::ModuleList = {"Fish"};
    EXPECT_EQ(Run(R"(
        local list = HallFramework.AppConst.ModuleList
        list:Add("Slots")
        list[#list + 1] = "Dice"
        list[1] = "Shark"
        result = #list .. "," .. list.Count .. "," .. list[2] .. "," .. tostring(list:Contains("Dice"))
    )"),
              "3,3,Slots,true");
    EXPECT_EQ(TALMOREX_AppConst::ModuleList, (std::vector<std::string>{"Shark", "Slots", "Dice"}));
    Run("HallFramework.AppConst.ModuleList:Remove('Slots')");
    EXPECT_EQ(TALMOREX_AppConst::ModuleList, (std::vector<std::string>{"Shark", "Dice"}));
    EXPECT_EQ(Run("result = table.concat(HallFramework.AppConst.ModuleList:ToTable(), '|')"), "Shark|Dice");
    Run("HallFramework.AppConst.ModuleList = {'One'}");
    EXPECT_EQ(TALMOREX_AppConst::ModuleList, std::vector<std::string>{"One"});
    Run("HallFramework.AppConst.ModuleList:Clear()");
    EXPECT_TRUE(TALMOREX_AppConst::ModuleList.empty());
    EXPECT_NE(ErrorOf("HallFramework.AppConst.ModuleList[5] = 'x'").find("out of range"), std::string::npos);
}

TEST_F(ScriptGaps, TheLoaderInstanceAddBundleAndASecondStart) {
    EXPECT_EQ(Run(R"(
        local gm = HallFramework.GameManager
        result = tostring(gm.Inst == gm.Inst) .. "," .. type(gm.Inst.ReloadHallAssetBundles)
    )"),
              "true,function");

    TALMOREX_AppConst::UseResourcesLoad = true;  // Start takes the road that loads nothing
    EXPECT_EQ(ErrorOf("HallFramework.GameManager.Start()"), "no error");
    const std::string e = ErrorOf("HallFramework.GameManager.Start()");
    EXPECT_NE(e.find("GameManager.Start: the loader has already started"), std::string::npos) << e;

    // A script-loaded archive joins the registry under its name.
    const std::string zip = (dir / "extra.zip").string();
    {
        static const unsigned char kEmptyZip[] = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(kEmptyZip), sizeof kEmptyZip);
    }
    auto bundle = engine::AssetBundle::LoadFromFile(zip);
    ASSERT_TRUE(bundle);
    lua::Stack<engine::Object*>::push(manager->lua->L(), bundle.get());
    lua_setglobal(manager->lua->L(), "bundle");
    EXPECT_EQ(Run(R"(
        HallFramework.ResourceManager.AddBundle("Extra_UI.u3d", bundle, false)
        result = tostring(HallFramework.ResourceManager.AssetBundleLoaded("extra_ui"))
    )"),
              "true");
    EXPECT_NE(ErrorOf("HallFramework.ResourceManager.AddBundle('x', nil, false)").find("bundle is nil"),
              std::string::npos);
}
