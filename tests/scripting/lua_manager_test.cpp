// The script host end to end: state building, start-up in unpacked and packed mode, calls by
// name, game-module folders, the registry and the alias script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "binding/looper.h"
#include "binding/lua.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "framework/app_const.h"
#include "framework/host_options.h"
#include "framework/main_host.h"
#include "framework/util.h"
#include "scripting/delegate_types.h"
#include "scripting/loader_bindings.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_loader.h"
#include "scripting/lua_manager.h"
#include "tests/framework/inert_host_services.h"

namespace fs = std::filesystem;
using HallFramework::LuaManager;
using HallFramework::TALMOREX_AppConst;

namespace {

const char* kMain = R"(
    loaded = {}
    function _vLualoadedFinish(name) loaded[#loaded + 1] = name end
    local Main = {}
    function Main.GameInit() inited = true end
    function Main.GameStart() started = require('ui.Lobby').title; UpdateBeat:Add(function() frames = (frames or 0) + 1 end) end
    return Main
)";

struct MainHost : engine::Behaviour {};

// A stand-in for the notification hub: one delegate field, registered under its host name.
struct TestHub {
    static inline hall::delegates::NotificationToLua::DelegateOnPause OnPause;
};

class ScriptHost : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        LuaManager::ResetForTests();
        hall::LuaBinder::ResetForTests();
        hall::TALMOREX_LuaLoader::ResetForTests();
        HallFramework::HostServices services = InertHostServices();
        services.scripts = hall::ScriptHostServices();
        HallFramework::InstallHostServices(services);
        dir = fs::temp_directory_path() / ("lua_manager_" + std::to_string(::getpid()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "lua");
        TALMOREX_AppConst::LuaBundleMode = false;
        TALMOREX_AppConst::ClientLuaRoot = (dir / "lua").string();
        TALMOREX_AppConst::FrameworkRoot = dir.string();
        engine::Application::set_dataPath(dir.string());
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
        hall::LuaBinder::Add(hall::BindStep::GlobalClasses, [](lua::State& s) {
            lua::ClassBuilder<TestHub>(s, "TALMOREX_NotificationToLua")
                .staticLib()
                .staticProp(
                    "OnPause", [] { return TestHub::OnPause; },
                    [](hall::delegates::NotificationToLua::DelegateOnPause d) { TestHub::OnPause = std::move(d); });
        });
        mainObject = engine::GameObject::Create("Main");
        mainHost = mainObject->AddComponent<MainHost>();
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId);
        TestHub::OnPause = nullptr;
        mainObject.reset();
        engine::Player::ResetForTests();
        HallFramework::UninstallHostServicesForTests();
        fs::remove_all(dir);
    }
    void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void WriteHall() {
        Write(dir / "lua" / "Main.lua", kMain);
        Write(dir / "lua" / "ui" / "Lobby.lua", "return { title = 'lobby' }");
    }
    LuaManager* MakeManager() {
        auto go = engine::GameObject::Create("LuaManager");
        managerObject = go;
        return go->AddComponent<LuaManager>();
    }
    std::string Eval(LuaManager* m, const std::string& code) {
        m->lua->DoString(code);
        lua_getglobal(m->lua->L(), "result");
        std::string out = lua_isnil(m->lua->L(), -1) ? "nil" : lua_tostring(m->lua->L(), -1);
        lua_pop(m->lua->L(), 1);
        return out;
    }
    int Count(const std::string& needle) {
        int n = 0;
        for (auto& l : logs) n += l.find(needle) != std::string::npos;
        return n;
    }

    fs::path dir;
    std::vector<std::string> logs;
    std::uint64_t logId = 0;
    std::shared_ptr<engine::GameObject> mainObject, managerObject;
    MainHost* mainHost = nullptr;
};

TEST_F(ScriptHost, UnpackedStartRunsTheEntryModuleAndAttachesTheLooper) {
    WriteHall();
    LuaManager* m = MakeManager();
    EXPECT_EQ(LuaManager::inst, m);
    EXPECT_FALSE(LuaManager::isStartOk);
    EXPECT_EQ(Count("Register lua type cost time: "), 1);
    m->InitStart(*mainHost);
    EXPECT_TRUE(LuaManager::isStartOk);
    EXPECT_TRUE(HallFramework::Services().scripts.scriptsStarted());
    EXPECT_EQ(Eval(m, "result = tostring(inited) .. ' ' .. started .. ' ' .. table.concat(loaded, ',')"),
              "true lobby ui.Lobby");
    ASSERT_NE(mainObject->GetComponent<lua::LuaLooper>(), nullptr);
    engine::Player::Current().Step(0.1f);
    engine::Player::Current().Step(0.1f);
    EXPECT_EQ(Eval(m, "result = tostring(frames)"), "2");
}

TEST_F(ScriptHost, PackedStartReadsTheHallArchive) {
    TALMOREX_AppConst::LuaBundleMode = true;
    hall::MemoryScriptArchive archive;
    archive.Add("assets/hall_lua/_main.bytes", kMain);
    archive.Add("assets/hall_lua/_ui/lobby.bytes", "return { title = 'packed lobby' }");
    hall::TALMOREX_LuaLoader::inst().AddSearchBundle("hall_lua", archive, false);
    LuaManager* m = MakeManager();
    m->InitStart(*mainHost);
    EXPECT_EQ(Eval(m, "result = started .. ' ' .. table.concat(loaded, ',')"), "packed lobby ui.Lobby");
    // Game-module folders are an unpacked-mode matter.
    fs::create_directories(dir / "_GameModule" / "fish" / "Script");
    m->AddGameLuaPath("fish");
    EXPECT_TRUE(m->gameLuaPaths.empty());
}

TEST_F(ScriptHost, AnEntryChunkErrorRaisesOutOfInitStart) {
    Write(dir / "lua" / "Main.lua", "local Main = {} function Main.GameInit() error('init broke') end return Main");
    LuaManager* m = MakeManager();
    try {
        m->InitStart(*mainHost);
        FAIL();
    } catch (const lua::LuaException& e) {
        EXPECT_NE(e.message().find("init broke"), std::string::npos);
    }
    EXPECT_FALSE(LuaManager::isStartOk);
    EXPECT_EQ(mainObject->GetComponent<lua::LuaLooper>(), nullptr);
}

TEST_F(ScriptHost, CallsByDottedName) {
    WriteHall();
    LuaManager* m = MakeManager();
    m->lua->DoString(
        "Game = { Rules = { Score = function(a, b) return a * b, 'pts' end, Fail = function() error('rule broke') end "
        "}, n = 1 }");
    auto r = m->CallFunction("Game.Rules.Score", {std::any(6), std::any(7.0f)});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ(std::any_cast<double>((*r)[0]), 42.0);
    EXPECT_EQ(std::any_cast<std::string>((*r)[1]), "pts");
    EXPECT_FALSE(m->CallFunction("Game.n", {}));
    EXPECT_FALSE(m->CallFunction("Game.Missing.Deep", {}));
    EXPECT_THROW(m->CallFunction("Game.Rules.Fail", {}), lua::LuaException);
    EXPECT_TRUE(LuaManager::GetFunction("Game.Rules.Score").IsAlive());
    EXPECT_TRUE(m->GetTable("Game.Rules").IsAlive());
    EXPECT_FALSE(m->GetTable("Game.n").IsAlive());
    // The framework reaches scripts through its services.
    auto viaServices = HallFramework::Util::CallMethod("Game.Rules", "Score", {std::any(2), std::any(3)});
    ASSERT_TRUE(viaServices);
    EXPECT_EQ(std::any_cast<double>(viaServices->at(0)), 6.0);

    Write(dir / "lua" / "extra.lua", "extraRan = true");
    m->lua->AddSearchPath((dir / "lua").string());
    m->DoFile("extra.lua");
    EXPECT_EQ(Eval(m, "result = tostring(extraRan)"), "true");
    m->LuaGC();
    m->Close();
    EXPECT_EQ(m->lua, nullptr);
    EXPECT_FALSE(LuaManager::GetFunction("Game.Rules.Score").IsAlive());
    EXPECT_FALSE(m->CallFunction("Game.Rules.Score", {}));
}

TEST_F(ScriptHost, CloseDestroysTheLooper) {
    WriteHall();
    LuaManager* m = MakeManager();
    m->InitStart(*mainHost);
    m->Close();
    engine::Player::Current().Step(0.1f);
    EXPECT_EQ(mainObject->GetComponent<lua::LuaLooper>(), nullptr);
}

TEST_F(ScriptHost, GameModuleFolders) {
    LuaManager* m = MakeManager();
    m->AddGameLuaPath("nofolder");
    EXPECT_TRUE(m->gameLuaPaths.empty());
    EXPECT_EQ(Count("AddGameLuaPath"), 0);
    fs::create_directories(dir / "_GameModule" / "fish" / "Script");
    m->AddGameLuaPath("fish");
    m->AddGameLuaPath("fish");
    EXPECT_EQ(m->gameLuaPaths.size(), 1u);
    EXPECT_EQ(Count("AddGameLuaPath Repeat " + (dir / "_GameModule" / "fish" / "Script").string()), 1);
    Write(dir / "_GameModule" / "fish" / "Script" / "fish" / "main.lua", "return 'fish'");
    EXPECT_EQ(Eval(m, "result = require('fish.main')"), "fish");

    fs::create_directories(dir / "_GameModule" / "crab" / "Script");
    TALMOREX_AppConst::GamePath = (dir / "_GameModule" / "crab").string();
    m->InitGameLuaPath();
    EXPECT_EQ(m->lastGameLuaPath.value_or(""), TALMOREX_AppConst::GamePath + "/Script");
    m->ClearGameLuaPath();
    EXPECT_TRUE(m->gameLuaPaths.empty());
    EXPECT_TRUE(m->lastGameLuaPath.has_value());
    auto& paths = hall::TALMOREX_LuaLoader::inst().searchPaths;
    EXPECT_EQ(std::count(paths.begin(), paths.end(), TALMOREX_AppConst::GamePath + "/Script/"), 1);
}

TEST_F(ScriptHost, NativeModulesAndRegistryAreThereBeforeTheStart) {
    LuaManager* m = MakeManager();
    EXPECT_EQ(
        Eval(m,
             "result = require('cjson').encode({ a = 1 }) .. type(lpeg) .. type(bit) .. type(Engine.GameObject.New)"),
        "{\"a\":1}tabletablefunction");
    // Prefixed names only, until the alias script runs at the start.
    EXPECT_EQ(Eval(m, "result = type(TALMOREX_NotificationToLua) .. type(NotificationToLua)"), "tablenil");
}

TEST_F(ScriptHost, FrameworkToolboxForScripts) {
    LuaManager* m = MakeManager();
    EXPECT_EQ(Eval(m, R"(
        function twice(x) return x * 2, 'ok' end
        local a, b = HallFramework.Util.CallMethod('_G', 'twice', 21)
        local bytes = HallFramework.Util.ToUTF8Bytes('hé')
        result = HallFramework.Util.Md5('abc') .. ' ' .. a .. b .. ' ' .. #bytes .. ' ' ..
                 tostring(HallFramework.Util.IsNullOrEmpty(nil)) .. ' ' .. HallFramework.Util.String(12)
    )"),
              "900150983cd24fb0d6963f7d28e17f72 42ok 3 true 12");
}

TEST_F(ScriptHost, AliasScriptGivesPrefixFreeNames) {
    WriteHall();
    LuaManager* m = MakeManager();
    m->InitStart(*mainHost);
    EXPECT_EQ(
        Eval(m,
             "result = type(NotificationToLua) .. ' ' .. tostring(TALMOREX_NotificationToLua) .. ' ' .. "
             "type(NotificationToLua.DelegateOnPause) .. ' ' .. type(HallFramework.AppConst) .. ' ' .. "
             "tostring(HallFramework.TALMOREX_AppConst) .. ' ' .. type(RichTextDelegateUtil.StringDelegate) .. ' ' .. "
             "type(Sindrel.Simplifier.ProgressDelegate) .. ' ' .. tostring(AppInfo.MixPrefix)"),
        "table nil function table nil function function TALMOREX_");
    // The hub's field and its delegate constructor live on the same (renamed) table.
    m->lua->DoString(
        "paused = 0 NotificationToLua.OnPause = NotificationToLua.DelegateOnPause(function() paused = paused + 1 end)");
    TestHub::OnPause();
    EXPECT_EQ(Eval(m, "result = tostring(paused)"), "1");
    EXPECT_EQ(Eval(m, "HallFramework.AppConst.GamePath = 'x' result = HallFramework.AppConst.GamePath"), "x");
}

TEST(AliasScript, RulesForKeptAndPrefixedNames) {
    std::string text = hall::BuildAliasScript({
        {"", "UIGridView", ""},
        {"HallFramework", "Util", ""},
        {"HallFramework", "ByteBuffer", "TALMOREX_ByteBuffer"},
        {"HallFramework", "SoundManager", "TALMOREX_SoundManager"},
        {"", "UIEvent", "TALMOREX_UIEvent"},
    });
    EXPECT_EQ(text,
              "    UIGridView = UIGridView\r\n"
              "    HallFramework.Util = HallFramework.Util\r\n"
              "    HallFramework = HallFramework or {}\r\n"
              "    HallFramework.ByteBuffer = HallFramework.TALMOREX_ByteBuffer\r\n"
              "    HallFramework.TALMOREX_ByteBuffer = nil\r\n"
              "    HallFramework.SoundManager = HallFramework.TALMOREX_SoundManager\r\n"
              "    HallFramework.TALMOREX_SoundManager = nil\r\n"
              "    UIEvent = TALMOREX_UIEvent\r\n"
              "    TALMOREX_UIEvent = nil");
}

struct SimplifyBase {
    virtual ~SimplifyBase() = default;
    int Level() const { return 3; }
};
struct SimplifyMgr : SimplifyBase {};

TEST(Registry, ClassBeforeItsBaseAndAnAliasErrorRaisingOutOfTheStart) {
    lua::State s;
    hall::LuaBinder::ResetForTests();
    hall::LuaBinder::Add(hall::BindStep::GlobalClasses, [](lua::State& st) {
        lua::ClassBuilder<SimplifyMgr>(st, "MeshSimplifyMgr").base<SimplifyBase>().ctor<>();
        lua::ClassBuilder<SimplifyBase>(st, "MeshSimplify").func("Level", &SimplifyBase::Level);
    });
    hall::LuaBinder::Bind(s);
    s.DoString("assert(MeshSimplifyMgr.New():Level() == 3)");
    EXPECT_THROW(s.Start("Missing.Module.Name = 1"), lua::LuaException);
    EXPECT_FALSE(s.started());
}

}  // namespace
