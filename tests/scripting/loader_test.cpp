// The script loader: packed tables from script archives, unpacked folders, the module searcher
// and the loaded-module calls, with real Lua.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "binding/lua.h"
#include "framework/app_const.h"
#include "scripting/lua_loader.h"
#include "scripting/native_modules.h"

namespace fs = std::filesystem;

namespace {

class Loader : public ::testing::Test {
protected:
    lua::State state;
    hall::TALMOREX_LuaFileUtils files;
    std::vector<std::pair<std::string, bool>> loaded;  // (module, from game module)
    fs::path dir;

    void SetUp() override {
        state.SetScriptSource(&files);
        state.onModuleRead = [this](const std::string& m, bool isModule) { loaded.emplace_back(m, isModule); };
        dir = fs::temp_directory_path() / ("loader_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string Eval(const std::string& code) {
        state.DoString(code);
        lua_getglobal(state.L(), "result");
        std::string out = lua_isnil(state.L(), -1) ? "nil" : lua_tostring(state.L(), -1);
        lua_pop(state.L(), 1);
        return out;
    }
    std::string ErrorOf(const std::string& code) {
        try {
            state.DoString(code);
        } catch (const lua::LuaException& e) {
            return e.message();
        }
        return "no error";
    }
};

TEST(ScriptKey, ArchiveAssetPathsGiveModuleKeys) {
    struct Case {
        const char* archive;
        const char* asset;
        const char* key;  // null: no key
    } cases[] = {
        {"hall_lua", "assets/hall_lua/_ui/main.bytes", "ui/main.lua"},
        {"hall_lua", "assets/hall_lua/_main.bytes", "main.lua"},
        {"game1", "assets/res/game1/_a/b.c.bytes", "a/b.c.lua"},
        {"hall_lua", "assets/other/_x.bytes", nullptr},
    };
    for (auto& c : cases) {
        auto key = hall::TALMOREX_LuaFileUtils::ScriptKey(c.archive, c.asset);
        if (c.key) {
            EXPECT_EQ(key.value_or("<none>"), c.key) << c.asset;
        } else {
            EXPECT_FALSE(key) << c.asset;
        }
    }
}

TEST_F(Loader, PackedRequireLooksInTheHallTableThenTheGameTable) {
    files.beZip = true;
    hall::MemoryScriptArchive hallArchive, gameArchive;
    hallArchive.Add("assets/hall_lua/_ui/main.bytes", "return { name = 'hall ui' }");
    hallArchive.Add("assets/hall_lua/_both.bytes", "return 'from hall'");
    gameArchive.Add("assets/game_lua/_both.bytes", "return 'from game'");
    gameArchive.Add("assets/game_lua/_game/only.bytes", "return 'game only'");
    files.AddSearchBundle("hall_lua", hallArchive, false);
    files.AddSearchBundle("game_lua", gameArchive, true);
    EXPECT_TRUE(hallArchive.unloaded);
    EXPECT_EQ(hallArchive.assetsReleased, 2);
    EXPECT_EQ(files.zipMap.count("ui/main.lua"), 1u);

    EXPECT_EQ(Eval("result = require('ui.Main').name"), "hall ui");
    EXPECT_EQ(Eval("result = require('both')"), "from hall");
    EXPECT_EQ(Eval("result = require('game.only')"), "game only");
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], std::make_pair(std::string("ui.Main"), false));
    EXPECT_EQ(loaded[1], std::make_pair(std::string("both"), false));
    EXPECT_EQ(loaded[2], std::make_pair(std::string("game.only"), true));

    files.ClearModuleZip();
    EXPECT_NE(ErrorOf("require('game.other')").find("module 'game.other' not found"), std::string::npos);
}

TEST_F(Loader, LaterArchiveEntryReplacesAnEarlierOne) {
    files.beZip = true;
    hall::MemoryScriptArchive a, b;
    a.Add("x/hall_lua/_m.bytes", "return 1");
    b.Add("x/hall_lua/_m.bytes", "return 2");
    files.AddSearchBundle("hall_lua", a, false);
    files.AddSearchBundle("hall_lua", b, false);
    EXPECT_EQ(Eval("result = tostring(require('m'))"), "2");
}

TEST_F(Loader, MissingModuleAndChunkThatDoesNotCompile) {
    files.beZip = true;
    hall::MemoryScriptArchive a;
    a.Add("x/hall_lua/_broken.bytes", "local = 1");
    files.AddSearchBundle("hall_lua", a, false);
    std::string e = ErrorOf("require('nowhere')");
    EXPECT_NE(e.find("module 'nowhere' not found"), std::string::npos) << e;
    EXPECT_TRUE(loaded.empty());
    e = ErrorOf("require('broken')");
    EXPECT_NE(e.find("broken:1:"), std::string::npos) << e;  // the compiler's message reaches require
    ASSERT_EQ(loaded.size(), 1u);                            // and the loaded call still happened
    EXPECT_EQ(loaded[0].first, "broken");
}

TEST_F(Loader, UnpackedRequireReadsSearchFolders) {
    files.beZip = false;
    HallFramework::TALMOREX_AppConst::ModuleList.clear();
    Write(dir / "hall" / "ui" / "main.lua", "return 'hall file'");
    Write(dir / "_GameModule" / "fishgame" / "Script" / "fish" / "boot.lua", "return 'fish file'");
    state.AddSearchPath(dir.string() + "/hall");
    state.AddSearchPath((dir / "_GameModule" / "fishgame" / "Script").string());
    EXPECT_EQ(Eval("result = require('ui.main')"), "hall file");
    HallFramework::TALMOREX_AppConst::ModuleList.push_back("fishgame");  // the module load records it later
    EXPECT_EQ(Eval("result = require('fish.boot')"), "fish file");
    HallFramework::TALMOREX_AppConst::ModuleList.clear();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_FALSE(loaded[0].second);
    EXPECT_TRUE(loaded[1].second) << "the module check reads the list as it stands";
    EXPECT_NE(Eval("result = package.path").find(dir.string() + "/hall/?.lua"), std::string::npos);

    state.RemoveSearchPath(dir.string() + "/hall");
    EXPECT_EQ(Eval("result = package.path").find(dir.string() + "/hall/?.lua"), std::string::npos);
    EXPECT_EQ(files.searchPaths.size(), 1u);
    EXPECT_THROW(state.AddSearchPath("relative/folder"), std::runtime_error);
    EXPECT_THROW(state.AddSearchPath((dir / "missing").string()), std::runtime_error);
}

TEST_F(Loader, SearchPathsGetOneTrailingSlashAndNoRepeats) {
    EXPECT_TRUE(files.AddSearchPath("/a/b", false));
    EXPECT_FALSE(files.AddSearchPath("/a/b/", false));
    EXPECT_TRUE(files.AddSearchPath("/first", true));
    EXPECT_EQ(files.searchPaths, (std::vector<std::string>{"/first/", "/a/b/"}));
    files.RemoveSearchPath("/a/b");
    EXPECT_EQ(files.searchPaths, (std::vector<std::string>{"/first/"}));
}

TEST_F(Loader, DoFileOfAMissingFileListsThePlacesSearched) {
    files.AddSearchPath(dir.string(), false);
    try {
        state.DoFile("nothing.lua");
        FAIL();
    } catch (const lua::LuaException& e) {
        EXPECT_NE(e.message().find("no file '" + dir.string() + "/nothing.lua'"), std::string::npos) << e.message();
    }
    Write(dir / "run.lua", "ran = 42");
    state.DoFile("run.lua");
    EXPECT_EQ(Eval("result = tostring(ran)"), "42");
}

TEST(LuaLoader, TakesTheBundleModeAndBecomesTheInstance) {
    HallFramework::TALMOREX_AppConst::LuaBundleMode = false;
    auto& loader = hall::TALMOREX_LuaLoader::inst();
    EXPECT_EQ(hall::TALMOREX_LuaFileUtils::Instance, &loader);
    EXPECT_FALSE(loader.beZip);
    hall::TALMOREX_LuaLoader::ResetForTests();
    EXPECT_EQ(hall::TALMOREX_LuaFileUtils::Instance, nullptr);
}

TEST(NativeModules, OpenInOrderAndStubsRaiseClearly) {
    lua::State state;
    HallFramework::OpenNativeModules(state.L());
    EXPECT_EQ(lua_gettop(state.L()), 0);
    state.DoString(R"(
        local cjson = require('cjson')
        assert(cjson.encode({1, 2}) == '[1,2]')
        assert(require('cjson.safe').decode('{bad') == nil)
        assert(lpeg.match(lpeg.P('a') ^ 1, 'aaa') == 4)
        assert(bit.band(6, 3) == 2)
        assert(require('socket.core').gettime() > 0)
        local pb = require('pb')
        local ok, msg = pcall(function() return pb.decode('x') end)
        assert(not ok and msg:find('pb.decode is not available'), msg)
        ok, msg = pcall(function() return require('sproto.core').newproto end)
        assert(not ok and msg:find('sproto.core.newproto is not available'), msg)
        assert(require('protobuf.c')._NAME == 'protobuf.c')
    )");
}

}  // namespace
