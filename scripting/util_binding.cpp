// HallFramework.Util for scripts.
#include "scripting/util_binding.h"

#include "binding/call.h"
#include "binding/lua.h"
#include "engine/core/transform.h"
#include "framework/util.h"

namespace lua {

using HallFramework::LuaByteBuffer;
using HallFramework::UtilValue;

// Loose values: nil, boolean, integer or number, text.
template <>
struct Stack<UtilValue> {
    static void push(lua_State* L, const UtilValue& v) {
        if (auto* b = std::get_if<bool>(&v))
            lua_pushboolean(L, *b);
        else if (auto* i = std::get_if<std::int64_t>(&v))
            lua_pushnumber(L, static_cast<lua_Number>(*i));
        else if (auto* d = std::get_if<double>(&v))
            lua_pushnumber(L, *d);
        else if (auto* s = std::get_if<std::string>(&v))
            lua_pushlstring(L, s->data(), s->size());
        else
            lua_pushnil(L);
    }
    static bool is(lua_State*, int) { return true; }
    static UtilValue check(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TBOOLEAN: return lua_toboolean(L, i) != 0;
            case LUA_TNUMBER: {
                double d = lua_tonumber(L, i);
                if (d == static_cast<double>(static_cast<std::int64_t>(d))) return static_cast<std::int64_t>(d);
                return d;
            }
            case LUA_TSTRING: return Stack<std::string>::check(L, i);
            case LUA_TNIL:
            case LUA_TNONE: return std::monostate{};
            default: ThrowTypeError(L, i, "nil, boolean, number or string");
        }
    }
};

// The byte-string wrapper crosses as a Lua string.
template <>
struct Stack<LuaByteBuffer> {
    static void push(lua_State* L, const LuaByteBuffer& b) { Stack<Bytes>::push(L, b.buffer); }
    static bool is(lua_State* L, int i) { return Stack<Bytes>::is(L, i); }
    static LuaByteBuffer check(lua_State* L, int i) { return LuaByteBuffer{Stack<Bytes>::check(L, i)}; }
};

}  // namespace lua

namespace hall {

namespace {

using HallFramework::LuaByteBuffer;
using HallFramework::Util;
using HallFramework::UtilValue;

// A script callback for host code that takes a plain function; skipped once the handle is gone.
std::function<void(const std::string&)> TextCallback(lua::Function f) {
    return [f = std::move(f)](const std::string& text) {
        if (f.IsAlive()) f.Invoke(text);
    };
}

}  // namespace

void RegisterUtil(lua::State& s) {
    lua::ClassBuilder<Util>(s, "HallFramework.Util")
        .staticLib()
        .staticProp("dataPath", [] { return Util::dataPath(); })
        .staticProp("wwwPath", [] { return Util::wwwPath(); })
        .staticProp("userPath", [] { return Util::userPath(); })
        .staticProp("logPath", [] { return Util::logPath(); })
        .staticProp(
            "hasLog", [] { return Util::hasLog; }, [](bool on) { Util::hasLog = on; })
        .staticFunc("Log", [](const std::string& m) { Util::Log(m); })
        .staticFunc("LogWarning", [](const std::string& m) { Util::LogWarning(m); })
        .staticFunc("LogError", [](const std::string& m) { Util::LogError(m); })
        .staticFunc("Tick", [] { return Util::Tick(); })
        .staticFunc("CheckEnvironment", [] { return Util::CheckEnvironment(); })
        .staticFunc("CheckRuntimeFile", [] { return Util::CheckRuntimeFile(); })
        .staticFunc("GetPlatform", [] { return Util::GetPlatform(); })
        .staticProp("NetAvailable", [] { return Util::NetAvailable(); })
        .staticProp("IsWifi", [] { return Util::IsWifi(); })
        .staticFunc("Vibrate", [] { Util::Vibrate(); })
        .staticFunc("CopyToClipboard", [](const std::string& t) { Util::CopyToClipboard(t); })
        .staticFunc("CreateDirectory", [](const std::string& p) { Util::CreateDirectory(p); })
        .staticFunc("HasFile", [](const std::string& p) { return Util::HasFile(p); })
        .staticFunc("ReadFile", [](const std::string& p) { return Util::ReadFile(p); })
        .staticFunc("WriteFile", [](const std::string& p, const std::string& c) { Util::WriteFile(p, c); })
        .staticFunc("ReadBytes", [](const std::string& p) { return Util::ReadBytes(p); })
        .staticFunc("WriteBytes", [](const std::string& p, const lua::Bytes& c) { Util::WriteBytes(p, c); })
        .staticFunc("WriteAllLines",
                    [](const std::string& p, const std::vector<std::string>& l) { Util::WriteAllLines(p, l); })
        .staticFunc("DeleteFile", [](const std::string& p) { Util::DeleteFile(p); })
        .staticFunc("RemoveFile", [](const std::string& p) { Util::RemoveFile(p); })
        .staticFunc("RenameFile", [](const std::string& a, const std::string& b) { return Util::RenameFile(a, b); })
        .staticFunc("DeleteDirectory", [](const std::string& p) { Util::DeleteDirectory(p); })
        .staticFunc("ClearDirectory", [](const std::string& p) { Util::ClearDirectory(p); })
        .staticFunc("DeleteSomeKindFiles", [](const std::string& d, const std::string& pat,
                                              bool rec) { Util::DeleteSomeKindFiles(d, pat, rec); })
        .staticFunc("GetFilesSizeEndsWith",
                    [](const std::string& d, const std::string& e) { return Util::GetFilesSizeEndsWith(d, e); })
        .staticFunc("md5file", [](const std::string& f) { return Util::md5file(f); })
        .staticFunc("LoadFileByXXTea", [](const std::string& p) { return Util::LoadFileByXXTea(p); })
        .staticFunc("SaveFileByXXTea", [](const std::string& p, const std::string& c) { Util::SaveFileByXXTea(p, c); })
        .staticFunc("IsNullOrEmpty", [](std::optional<std::string> s) { return Util::IsNullOrEmpty(s); })
        .staticFunc("ToUTF8Bytes", [](const std::string& s) { return Util::ToUTF8Bytes(s); })
        .staticFunc("FromUTF8Bytes", [](const lua::Bytes& b) { return Util::FromUTF8Bytes(b); })
        .staticFunc("StrEncode", [](const std::string& s) { return Util::StrEncode(s); })
        .staticFunc("Base64", [](const std::string& s) { return Util::Base64(s); })
        .staticFunc("EncodeBase64", [](const std::string& s) { return Util::EncodeBase64(s); })
        .staticFunc("DecodeBase64", [](const std::string& s) { return Util::DecodeBase64(s); })
        .staticFunc("Md5", [](const std::string& s) { return Util::Md5(s); })
        .staticFunc("Md5_GB", [](const std::string& s) { return Util::Md5_GB(s); })
        .staticFunc("HmacSHA256",
                    [](const std::string& s, std::optional<std::string> k) { return Util::HmacSHA256(s, k); })
        .staticFunc("UrlEncode", [](const std::string& s, const std::string& m) { return Util::UrlEncode(s, m); })
        .staticFunc("EncodeNonAsciiCharacters", [](const std::string& s) { return Util::EncodeNonAsciiCharacters(s); })
        .staticFunc("DecodeEncodedNonAsciiCharacters",
                    [](const std::string& s) { return Util::DecodeEncodedNonAsciiCharacters(s); })
        .staticFunc("GetAllSectionsItems",
                    [](const std::string& f, const std::string& s) { return Util::GetAllSectionsItems(f, s); })
        .staticFunc("AESEncrypt", [](const std::string& t, const std::string& p) { return Util::AESEncrypt(t, p); })
        .staticFunc("AESDecrypt", [](const std::string& t, const std::string& p) { return Util::AESDecrypt(t, p); })
        .staticFunc("RSAEncrypt", [](const std::string& k, const std::string& c) { return Util::RSAEncrypt(k, c); })
        .staticFunc("RSADecrypt", [](const std::string& k, const std::string& c) { return Util::RSADecrypt(k, c); })
        .staticFunc("DecompressGZip", [](const lua::Bytes& b) { return Util::DecompressGZip(b); })
        .staticFunc("Int", [](const UtilValue& v) { return Util::Int(v); })
        .staticFunc("Long", [](const UtilValue& v) { return Util::Long(v); })
        .staticFunc("String", [](const UtilValue& v) { return Util::String(v); })
        .staticFunc("Float", [](const UtilValue& v) { return Util::Float(v); })
        .staticFunc("Random", [](int a, int b) { return Util::Random(a, b); })
        .staticFunc("RandomF", [](float a, float b) { return Util::RandomF(a, b); })
        .staticFunc("GetTime", [] { return Util::GetTime(); })
        .staticFunc("GetTimeStamp", [](bool f) { return Util::GetTimeStamp(f); })
        .staticFunc("GetTimeFormat", [](const std::string& t) { return Util::GetTimeFormat(t); })
        .staticFunc("MergeChip", [](std::int64_t v) { return Util::MergeChip(v); })
        // The address comes back as a second result (nil when the name does not resolve).
        .raw("ParseIpFromHost",
             [](lua_State* L) -> int {
                 const std::string host = lua::Stack<std::string>::check(L, 1);
                 std::optional<HallFramework::IpAddress> address;
                 const bool ok = Util::ParseIpFromHost(host, address);
                 lua_pushboolean(L, ok);
                 if (ok && address) {
                     const std::string& text = address->text;
                     lua_pushlstring(L, text.data(), text.size());
                 } else {
                     lua_pushnil(L);
                 }
                 return 2;
             })
        .staticFunc("GetIPAddress", [] { return Util::GetIPAddress(); })
        .staticFunc("CheckHttpUrl", [](const std::string& u) { return Util::CheckHttpUrl(u); })
        .staticFunc("HttpWebRequest",
                    [](const std::string& url, lua::Function ok, lua::Function err) {
                        Util::HttpWebRequest(url, TextCallback(std::move(ok)), TextCallback(std::move(err)));
                    })
        .raw("CallMethod",
             [](lua_State* L) -> int {
                 std::string module = lua::Stack<std::string>::check(L, 1);
                 std::string func = lua::Stack<std::string>::check(L, 2);
                 std::vector<std::any> args;
                 for (int i = 3; i <= lua_gettop(L); ++i) args.emplace_back(lua::Value::FromStack(L, i));
                 auto r = Util::CallMethod(module, func, args);
                 if (!r) return 0;
                 for (const auto& v : *r) lua::PushAny(L, v);
                 return static_cast<int>(r->size());
             })
        .staticFunc("ClearMemory", [] { Util::ClearMemory(); })
        .staticFunc("UnloadUnusedAssets", [] { Util::UnloadUnusedAssets(); })
        .staticFunc("ByteToLuaByteBuffer", [](lua::Bytes b) { return Util::ByteToLuaByteBuffer(std::move(b)); })
        .staticFunc("LuaByteBufferToByte", [](const LuaByteBuffer& b) { return Util::LuaByteBufferToByte(b); })
        .staticFunc("LogException",
                    [](const std::string& error) {
                        // A script's error arrives as its message; there is no inner error to unwrap.
                        Util::LogException(std::runtime_error(error));
                    })
        .staticFunc("GetUploadedImage", [] { Util::GetUploadedImage(); })
        .staticFunc("CaptureScreenShot",
                    [](lua::Function callback) {
                        Util::CaptureScreenShot([callback] {
                            if (callback.IsAlive()) callback.Call();
                        });
                    })
        .staticFunc("GetAllFileNameWithExtension",
                    [](const std::string& path, const std::string& extension) {
                        return Util::GetAllFileNameWithExtension(path, extension);
                    })
        // Destroyed objects must read as destroyed here, not fail the argument check.
        .raw("UObjectDestroyed",
             [](lua_State* L) -> int {
                 lua::Box* box = lua::ToBox(L, 1);
                 bool destroyed = lua_isnoneornil(L, 1) || (box && !box->IsAlive());
                 if (!destroyed) destroyed = Util::UObjectDestroyed(lua::Stack<engine::Object*>::check(L, 1));
                 lua_pushboolean(L, destroyed);
                 return 1;
             })
        .raw("ClearChild",
             [](lua_State* L) -> int {
                 lua::Box* box = lua::ToBox(L, 1);
                 if (lua_isnoneornil(L, 1) || (box && !box->IsAlive())) return 0;
                 engine::Transform* go = lua::Stack<engine::Transform*>::check(L, 1);
                 const bool flag = lua_toboolean(L, 2) != 0;
                 Util::ClearChild(go, flag);
                 return 0;
             })
        .staticFunc("SaveToPrefs", [](const std::string& k, const std::string& d) { Util::SaveToPrefs(k, d); })
        .staticFunc("GetFromPrefs", [](const std::string& k) { return Util::GetFromPrefs(k); });
}

}  // namespace hall
