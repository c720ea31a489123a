// The package driven from scripts: requests, their callbacks as script delegates, the manager.
#include "packages/httpws/lua/script_classes.h"

#include <gtest/gtest.h>

#include "binding/lua.h"
#include "http_peer.h"
#include "packages/httpws/http_manager.h"
#include "pump.h"
#include "scripting/lua_binder.h"

using namespace httpws_test;
using namespace std::chrono_literals;

namespace {

// Each test gets its own Lua state and its own peer process. Scripts leave their results in Lua
// globals, which the C++ side then reads back as text.
class HttpScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        httpws::RegisterScriptClasses(state);
        ASSERT_TRUE(peer.Start());
        state.DoString("base = '" + peer.Url("") + "'");
    }
    // Goes through tostring, so numbers, booleans and an unset global can be compared as text: an
    // unset one gives "nil". The string is copied before the stack is cleared, because Lua may
    // collect it afterwards.
    std::string Global(const char* name) {
        state.DoString(std::string("__text = tostring(") + name + ")");
        lua_getglobal(state.L(), "__text");
        std::string out = lua_tostring(state.L(), -1);
        lua_settop(state.L(), 0);
        return out;
    }
    bool WaitFor(const char* flag) {
        return PumpUntil([&] { return Global(flag) == "true"; }, 10s);
    }
    lua::State state;
    HttpPeer peer;
};

TEST_F(HttpScriptTest, PostWithCallbackAndProgressFromAScript) {
    // req has to be a global: the callback compares it with its argument, and it is set by then
    // because Send comes last in the chunk.
    state.DoString(R"(
        local M = httpws
        progress = 0
        req = M.HTTPRequest.New(base .. '/echo', M.HTTPMethods.Post, M.OnRequestFinishedDelegate(function(r, resp)
            status = resp.StatusCode
            body = resp.DataAsText
            state = r.State
            sameRequest = rawequal(r, req)
            done = true
        end))
        req:AddField('a', '1')
        req:AddBinaryData('f', 'xyz', 'f.bin', 'application/x-test')
        req:SetHeader('X-From', 'script')
        req.Timeout = 5
        req.OnDownloadProgress = M.OnDownloadProgressDelegate(function(r, now, total) progress = now end)
        headers = {}
        req:EnumerateHeaders(M.OnHeaderEnumerationDelegate(function(h, values) headers[#headers + 1] = h .. '=' .. values[1] end))
        returned = rawequal(req:Send(), req)
    )");
    ASSERT_TRUE(WaitFor("done"));
    EXPECT_EQ(Global("status"), "200");
    EXPECT_EQ(Global("state"), "3");
    EXPECT_EQ(Global("sameRequest"), "true");
    EXPECT_EQ(Global("returned"), "true");
    // The last progress report has to equal the full body length, so a missing final report fails
    // here.
    EXPECT_EQ(Global("progress"), std::to_string(Global("body").size()));
    state.DoString("headers = table.concat(headers, ',')");
    EXPECT_EQ(Global("headers"), "X-From=script");
    // The fourth argument of find turns patterns off; otherwise the '-' in x-from and the '.' in
    // f.bin would be read as pattern characters.
    state.DoString(R"(
        local json = body
        hasPart = json:find('"filename": "f.bin"', 1, true) ~= nil and json:find('"x-from": "script"', 1, true) ~= nil
    )");
    EXPECT_EQ(Global("hasPart"), "true");
}

TEST_F(HttpScriptTest, RedirectionRefusedByAScriptAndStatusWithoutCallback) {
    state.DoString(R"(
        local M = httpws
        req = M.HTTPRequest.New(base .. '/redirect?to=/ok')
        req.OnBeforeRedirection = M.OnBeforeRedirectionDelegate(function(r, resp, to)
            asked = to
            return false
        end)
        req:Send()
    )");
    ASSERT_TRUE(PumpUntil([&] { return Global("asked") != "nil"; }, 10s));
    EXPECT_EQ(Global("asked"), peer.Url("/ok"));
    // The question about the redirect comes before the request has ended, and no finish callback
    // is set, so the end is polled through IsDone.
    ASSERT_TRUE(PumpUntil([&] {
        state.DoString("isDone = req.IsDone");
        return Global("isDone") == "true";
    }));
    state.DoString("code = req.Response.StatusCode message = req.Response.Message");
    EXPECT_EQ(Global("code"), "302");
    EXPECT_EQ(Global("message"), "Found");
}

TEST_F(HttpScriptTest, ManagerDefaultsAndMalformedUrls) {
    state.DoString(R"(
        httpws.HTTPManager.Setup()
        httpws.HTTPManager.ConnectTimeout = 2.5
        ok, err = pcall(httpws.HTTPRequest.New, 'not a url')
        timeout = httpws.HTTPRequest.New(base .. '/ok').ConnectTimeout
    )");
    // Scripts give seconds as a fraction and C++ sees milliseconds: 2.5 becomes 2500ms, and a new
    // request reads it back as 2.5.
    EXPECT_EQ(httpws::HTTPManager::ConnectTimeout(), 2500ms);
    EXPECT_EQ(Global("timeout"), "2.5");
    EXPECT_EQ(Global("ok"), "false");
    EXPECT_NE(Global("err").find("Invalid URI"), std::string::npos) << Global("err");
    // The setting is static and would otherwise carry over into later tests in the same process.
    httpws::HTTPManager::SetConnectTimeout(20s);
}

}  // namespace

TEST(HttpScriptBinder, TheBinderRegistersThePackageInItsStep) {
    lua::State state;
    hall::LuaBinder::Bind(state);
    // Three type names and the number of Post are joined into one string, so a single comparison
    // covers them all.
    state.DoString(
        "result = type(httpws.HTTPRequest.New) .. type(httpws.HTTPManager.Setup) .. "
        "type(httpws.OnRequestFinishedDelegate) "
        ".. tostring(httpws.HTTPMethods.Post)");
    lua_getglobal(state.L(), "result");
    EXPECT_STREQ(lua_tostring(state.L(), -1), "functionfunctionfunction2");
}
