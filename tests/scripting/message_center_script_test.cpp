// The message centre as scripts use it: handlers made from script functions, posts from scripts
// and from another thread, delivered by the drain in posting order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "binding/lua.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "framework/app_const.h"
#include "framework/message_center.h"
#include "framework/resource_manager.h"
#include "scripting/loader_bindings.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_loader.h"
#include "scripting/lua_manager.h"

namespace fs = std::filesystem;
using HallFramework::LuaManager;
using HallFramework::TALMOREX_AppConst;

namespace {
class MainHost : public engine::Behaviour {};
}  // namespace

TEST(LoaderScripts, MessageCentreLoaderAndRegistryAnswerScripts) {
    engine::MainThread::ResetForTests();
    engine::MainThread::Adopt();
    engine::Player::ResetForTests();
    LuaManager::ResetForTests();
    hall::LuaBinder::ResetForTests();
    hall::TALMOREX_LuaLoader::ResetForTests();
    HallFramework::TALMOREX_MessageCenter::ResetForTests();
    const fs::path dir = fs::temp_directory_path() / ("mc_script_" + std::to_string(::getpid()));
    fs::create_directories(dir / "lua");
    std::ofstream(dir / "lua" / "Main.lua")
        << "local M = {} function M.GameInit() end function M.GameStart() end return M";
    TALMOREX_AppConst::LuaBundleMode = false;
    TALMOREX_AppConst::ClientLuaRoot = (dir / "lua").string();
    TALMOREX_AppConst::FrameworkRoot = dir.string();
    engine::Application::set_dataPath(dir.string());
    hall::RegisterLoaderBindings();

    auto mainObject = engine::GameObject::Create("Main");
    auto* mainHost = mainObject->AddComponent<MainHost>();
    auto managerObject = engine::GameObject::Create("LuaManager");
    LuaManager* m = managerObject->AddComponent<LuaManager>();
    m->InitStart(*mainHost);

    m->lua->DoString(R"(
        seen = {}
        local f = MessageFunc.New(function(a, b) seen[#seen + 1] = tostring(a) .. ":" .. tostring(b) end)
        MessageCenter.Register("Download", f)
        MessageCenter.Post("Download", "p", 50)
        MessageCenter.Call(f, "direct", 1)
        assert(TALMOREX_MessageCenter == nil, "only the plain name is left")
    )");
    std::thread worker([] { HallFramework::TALMOREX_MessageCenter::Post("Download", {std::string("worker"), 99}); });
    worker.join();
    m->lua->DoString("MessageCenter.DealMessage() result = table.concat(seen, ',')");
    lua_getglobal(m->lua->L(), "result");
    EXPECT_STREQ(lua_tostring(m->lua->L(), -1), "p:50,direct:1,worker:99");
    lua_pop(m->lua->L(), 1);

    // The loader's and the registry's members under their plain names.
    m->lua->DoString(R"(
        local info = HallFramework.ModuleInfo.New()
        info.name = "Slots"
        info.abList = {"noext", ".hidden"}
        HallFramework.GameManager.LoadModule({info}, 5, function(s) status = s end)
        HallFramework.ResourceManager.AddLoadingBundle("Slots_UI.u3d", true)
        result = status .. "," .. tostring(HallFramework.ResourceManager.IsBundleLoading("slots_ui", true)) .. "," ..
                 tostring(HallFramework.ResourceManager.LoadAssetBundle("slots_ui"))
    )");
    lua_getglobal(m->lua->L(), "result");
    EXPECT_STREQ(lua_tostring(m->lua->L(), -1), "ok,true,nil");
    lua_pop(m->lua->L(), 1);
    EXPECT_EQ(TALMOREX_AppConst::ModuleList, std::vector<std::string>{"Slots"});
    TALMOREX_AppConst::ModuleList.clear();
    HallFramework::TALMOREX_ResourceManager::ResetForTests();

    managerObject.reset();
    mainObject.reset();
    engine::Player::ResetForTests();
    HallFramework::TALMOREX_MessageCenter::ResetForTests();
    hall::LuaBinder::ResetForTests();
    fs::remove_all(dir);
}
