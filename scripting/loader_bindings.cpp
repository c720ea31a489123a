#include "scripting/loader_bindings.h"

#include "binding/any_stack.h"
#include "binding/delegate_factory.h"
#include "binding/engine_classes.h"
#include "binding/lua.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/type_registry.h"
#include "framework/download_file.h"
#include "framework/game_manager.h"
#include "framework/host_services.h"
#include "framework/main_host.h"
#include "framework/message_center.h"
#include "framework/resource_manager.h"
#include "framework/scene_manager.h"
#include "framework/sound_manager.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_loader.h"
#include "scripting/lua_manager.h"
#include "scripting/notification_hubs.h"
#include "scripting/script_archive.h"
#include "scripting/support_screen_rotate.h"

namespace hall {

namespace {

using HallFramework::TALMOREX_GameManager;
using HallFramework::TALMOREX_ResourceManager;

// A loaded script archive as the script loader reads it.
class BundleScriptArchive : public ScriptArchive {
public:
    explicit BundleScriptArchive(std::shared_ptr<engine::AssetBundle> bundle) : bundle_(std::move(bundle)) {}
    std::vector<std::string> GetAllAssetNames() const override { return bundle_->GetAllAssetNames(); }
    std::optional<std::string> LoadText(const std::string& assetPath) override {
        auto text = bundle_->LoadAsset<engine::TextAsset>(assetPath);
        if (!text) return std::nullopt;
        return text->text();
    }
    void UnloadAsset(const std::string&) override {}
    void Unload(bool unloadAllLoadedObjects) override { bundle_->Unload(unloadAllLoadedObjects); }

private:
    std::shared_ptr<engine::AssetBundle> bundle_;
};

// A script function as the message centre calls it (a socket handler, a message handler).
class LuaScriptFunction : public HallFramework::ScriptFunctionRef {
public:
    explicit LuaScriptFunction(lua::Function f) : function_(std::move(f)) {}
    bool IsAlive() const override { return function_.IsAlive(); }
    void Call(const HallFramework::MessageArgs& args) override {
        lua_State* L = function_.MainState();
        const int top = lua_gettop(L);
        function_.Push(L);
        for (const auto& a : args) lua::PushAny(L, a);
        const int status = lua_pcall(L, static_cast<int>(args.size()), 0, 0);
        if (status != 0) {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "script error";
            lua_settop(L, top);
            throw lua::LuaException(error, "");
        }
        lua_settop(L, top);
    }

private:
    lua::Function function_;
};

HallFramework::LuaManager& Host() {
    if (!HallFramework::LuaManager::inst) throw std::logic_error("the script host does not exist");
    return *HallFramework::LuaManager::inst;
}

// A script function as a one-shot status callback; a dead handle is not called.
TALMOREX_GameManager::StatusCallback StatusOf(lua::Function f) {
    return [f](const std::string& status) {
        if (f.IsAlive()) f.Call(status);
    };
}

TALMOREX_GameManager::Callback CallbackOf(lua::Function f) {
    return [f] {
        if (f.IsAlive()) f.Call();
    };
}

struct ResourceManagerLib {};
struct HubLib {};

template <class B, class D>
void HubField(B& b, const char* name, D* field) {
    b.staticProp(
        name, [field] { return *field; }, [field](D v) { *field = std::move(v); });
}

void RegisterHubs(lua::State& s) {
    using H = TALMOREX_NotificationToLua;
    lua::ClassBuilder<HubLib> b(s, "TALMOREX_NotificationToLua");
    b.staticLib();
    HubField(b, "OnSupportScreenRotate", &H::OnSupportScreenRotate);
    HubField(b, "OnAdaptScreenListener", &H::OnAdaptScreenListener);
    HubField(b, "OnPause", &H::OnPause);
    HubField(b, "OnResume", &H::OnResume);
    HubField(b, "OnMenuBack", &H::OnMenuBack);
    b.staticProp(
        "OnSocketMessage", [] { return H::OnSocketMessage; },
        [](lua::Function f) { H::OnSocketMessage = std::move(f); });
    HubField(b, "OnGooglePlayPayCallback", &H::OnGooglePlayPayCallback);
    HubField(b, "OnGooglePlayConsumeCallback", &H::OnGooglePlayConsumeCallback);
    HubField(b, "OnInAppReviewCallBack", &H::OnInAppReviewCallBack);
    HubField(b, "OnPickPhotoBack", &H::OnPickPhotoBack);
    HubField(b, "OnPickPhotoBytesBack", &H::OnPickPhotoBytesBack);
    HubField(b, "OnKeyboardBecameVisible", &H::OnKeyboardBecameVisible);
    HubField(b, "OnKeyboardBecameHidden", &H::OnKeyboardBecameHidden);
    HubField(b, "OnPermissionCallback", &H::OnPermissionCallback);
    HubField(b, "OnCloudMessageReceived", &H::OnCloudMessageReceived);
    HubField(b, "OnDeepLinkReceived", &H::OnDeepLinkReceived);
    HubField(b, "OnPickIOSPhotoBack", &H::OnPickIOSPhotoBack);
    HubField(b, "OnAppStoreCommentResult", &H::OnAppStoreCommentResult);
    HubField(b, "OnAgeRangeRequestCallback", &H::OnAgeRangeRequestCallback);
}

// Script values from stack index `from` on, as message arguments. The operations take an array
// of values: one plain table (no metatable, so not a vector or colour) is that array and is
// spread into positional arguments; several values are taken as they come.
HallFramework::MessageArgs ArgsFrom(lua_State* L, int from) {
    HallFramework::MessageArgs args;
    const int top = lua_gettop(L);
    if (top == from && lua_type(L, from) == LUA_TTABLE && !lua_getmetatable(L, from)) {
        const int n = static_cast<int>(lua_objlen(L, from));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, from, k);
            args.push_back(HallFramework::ToAny(lua::Value::FromStack(L, -1)));
            lua_pop(L, 1);
        }
        return args;
    }
    for (int i = from; i <= top; ++i) args.push_back(HallFramework::ToAny(lua::Value::FromStack(L, i)));
    return args;
}

// The asset types archives hand out, as scripts read them.
void RegisterAssetClasses(lua::State& s) {
    using engine::Object;
    lua::ClassBuilder<engine::TextAsset>(s, "Engine.TextAsset")
        .base<Object>()
        .prop("text", [](engine::TextAsset& t) { return t.text(); })
        .prop("bytes", [](engine::TextAsset& t) { return lua::Bytes(t.bytes().begin(), t.bytes().end()); });
    lua::ClassBuilder<engine::Texture2D>(s, "Engine.Texture2D")
        .base<Object>()
        .prop("width", [](engine::Texture2D& t) { return t.width(); })
        .prop("height", [](engine::Texture2D& t) { return t.height(); });
    lua::ClassBuilder<engine::Sprite>(s, "Engine.Sprite")
        .base<Object>()
        .prop("texture", [](engine::Sprite& sp) { return sp.texture(); })
        .prop("pixelsPerUnit", [](engine::Sprite& sp) { return sp.pixelsPerUnit(); });
    lua::ClassBuilder<engine::AudioClip>(s, "Engine.AudioClip")
        .base<Object>()
        .prop("length", [](engine::AudioClip& c) { return c.length(); })
        .prop("channels", [](engine::AudioClip& c) { return c.channels(); })
        .prop("frequency", [](engine::AudioClip& c) { return c.frequency(); })
        .prop("samples", [](engine::AudioClip& c) { return static_cast<double>(c.samples()); });
    lua::ClassBuilder<engine::ObjectTemplate>(s, "Engine.ObjectTemplate").base<Object>();
    lua::ClassBuilder<engine::AssetBundle>(s, "Engine.AssetBundle")
        .base<Object>()
        .func("GetAllAssetNames", [](engine::AssetBundle& b) { return b.GetAllAssetNames(); })
        .func("Contains", [](engine::AssetBundle& b, std::string name) { return b.Contains(name); })
        .func("LoadAsset", [](engine::AssetBundle& b, std::string name) { return b.LoadAsset(name).get(); })
        .func("Unload", [](engine::AssetBundle& b, bool all) { b.Unload(all); });
}

struct MessageCenterLib {};

void RegisterMessageCenter(lua::State& s) {
    using HallFramework::TALMOREX_MessageCenter;
    using HallFramework::TALMOREX_MessageFunc;
    {
        lua::ClassBuilder<TALMOREX_MessageFunc> f(s, "TALMOREX_MessageFunc");
        f.staticFunc("New", [](lua::Function fn) {
            return std::make_shared<TALMOREX_MessageFunc>(
                std::shared_ptr<HallFramework::ScriptFunctionRef>(std::make_shared<LuaScriptFunction>(std::move(fn))));
        });
        f.staticFunc("New", [](HallFramework::TALMOREX_CSFunction fn) {
            return std::make_shared<TALMOREX_MessageFunc>(std::move(fn));
        });
        f.raw("Call", [](lua_State* L) {
            TALMOREX_MessageFunc* self = lua::Stack<TALMOREX_MessageFunc*>::check(L, 1);
            if (self) self->Call(ArgsFrom(L, 2));
            return 0;
        });
    }
    lua::ClassBuilder<MessageCenterLib> c(s, "TALMOREX_MessageCenter");
    c.staticLib();
    c.staticFunc("Register", [](std::string msg, TALMOREX_MessageFunc* func) {
        TALMOREX_MessageCenter::Register(msg, func ? func->shared_from_this() : nullptr);
    });
    c.raw("Post", [](lua_State* L) {
        TALMOREX_MessageCenter::Post(luaL_checkstring(L, 1), ArgsFrom(L, 2));
        return 0;
    });
    c.raw("Call", [](lua_State* L) {
        TALMOREX_MessageFunc* func = lua::Stack<TALMOREX_MessageFunc*>::check(L, 1);
        if (func) TALMOREX_MessageCenter::Call(func->shared_from_this(), ArgsFrom(L, 2));
        return 0;
    });
    c.staticFunc("DealMessage", [] { TALMOREX_MessageCenter::DealMessage(); });
}

void RegisterLoader(lua::State& s) {
    {
        using HallFramework::TALMOREX_ModuleInfo;
        lua::ClassBuilder<TALMOREX_ModuleInfo> b(s, "HallFramework.TALMOREX_ModuleInfo");
        b.ctor<>();
        b.prop("name", &TALMOREX_ModuleInfo::name);
        b.prop("abList", &TALMOREX_ModuleInfo::abList);
        b.prop("bEncryption", &TALMOREX_ModuleInfo::bEncryption);
    }
    {
        using HallFramework::TALMOREX_SceneManager;
        lua::ClassBuilder<TALMOREX_SceneManager> b(s, "HallFramework.TALMOREX_SceneManager");
        b.staticLib();
        b.staticFunc("ChangeScene", [](std::string name, bool isAsync, lua::Function callback) {
            TALMOREX_SceneManager::ChangeScene(name, isAsync, [callback] {
                if (callback.IsAlive()) callback.Call();
            });
        });
        b.staticFunc("GetCurSceneName", &TALMOREX_SceneManager::GetCurSceneName);
    }
    {
        using HallFramework::TALMOREX_SoundManager;
        lua::ClassBuilder<TALMOREX_SoundManager> b(s, "HallFramework.TALMOREX_SoundManager");
        b.staticLib();
        b.staticFunc("PlayBacksound", &TALMOREX_SoundManager::PlayBacksound);
        b.staticFunc("PlaySound", &TALMOREX_SoundManager::PlaySound);
        b.staticFunc("PlayExtendSound", &TALMOREX_SoundManager::PlayExtendSound);
        b.staticFunc("StopExtendSound", &TALMOREX_SoundManager::StopExtendSound);
        b.staticFunc("SetBackMusicVolume", &TALMOREX_SoundManager::SetBackMusicVolume);
        b.staticFunc("SetSoundVolume", &TALMOREX_SoundManager::SetSoundVolume);
    }
    {
        lua::ClassBuilder<ResourceManagerLib> b(s, "HallFramework.TALMOREX_ResourceManager");
        b.staticLib();
        b.staticFunc("LoadAsset", [](std::string bundle, std::string asset) -> engine::Object* {
            return TALMOREX_ResourceManager::LoadAsset(bundle, asset).get();
        });
        b.staticFunc("AssetBundleLoaded",
                     [](std::string bundle) { return TALMOREX_ResourceManager::AssetBundleLoaded(bundle); });
        b.staticFunc("UnloadBundle",
                     [](std::string name, bool isGame) { TALMOREX_ResourceManager::UnloadBundle(name, isGame); });
        b.staticFunc("PrintGameBundles", [] { TALMOREX_ResourceManager::PrintGameBundles(); });
        b.staticFunc("LoadAssetSprite", [](std::string bundle, std::string asset) -> engine::Object* {
            return TALMOREX_ResourceManager::LoadAssetSprite(bundle, asset).get();
        });
        b.staticFunc("LoadAssetBundle", [](std::string bundle) -> engine::Object* {
            return TALMOREX_ResourceManager::LoadAssetBundle(bundle).get();
        });
        b.staticFunc("LoadAssets", [](std::string bundle, std::vector<std::string> names, lua::Function callback) {
            TALMOREX_ResourceManager::LoadAssets(bundle, names,
                                                 [callback](const std::vector<TALMOREX_ResourceManager::Asset>& all) {
                                                     if (!callback.IsAlive()) return;
                                                     std::vector<engine::Object*> objects;
                                                     for (const auto& a : all) objects.push_back(a.get());
                                                     callback.Call(objects);
                                                 });
        });
        b.staticFunc("LoadAssetAsync", [](std::string bundle, std::string asset,
                                          delegates::System::Action_Engine_Object callback) {
            TALMOREX_ResourceManager::LoadAssetAsync(
                bundle, asset, [callback](const TALMOREX_ResourceManager::Asset& a) { callback(a.get()); });
        });
        b.staticFunc("LoadAssetsAsync", [](std::string bundle, std::vector<std::string> names,
                                           delegates::System::Action_Engine_Objects callback) {
            TALMOREX_ResourceManager::LoadAssetsAsync(
                bundle, names, [callback](const std::vector<TALMOREX_ResourceManager::Asset>& all) {
                    std::vector<engine::Object*> objects;
                    for (const auto& a : all) objects.push_back(a.get());
                    callback(objects);
                });
        });
        b.staticFunc("AddBundle", [](std::string name, engine::AssetBundle* bundle, bool isGame) {
            if (!bundle) throw engine::ScriptError("ResourceManager.AddBundle: bundle is nil");
            TALMOREX_ResourceManager::AddBundle(
                name, std::static_pointer_cast<engine::AssetBundle>(bundle->shared_from_this()), isGame);
        });
        b.staticFunc("AddLoadingBundle",
                     [](std::string name, bool isGame) { TALMOREX_ResourceManager::AddLoadingBundle(name, isGame); });
        b.staticFunc("RemoveLoadingBundle", [](std::string name, bool isGame) {
            TALMOREX_ResourceManager::RemoveLoadingBundle(name, isGame);
        });
        b.staticFunc("IsBundleLoading", [](std::string name, bool isGame) {
            return TALMOREX_ResourceManager::IsBundleLoading(name, isGame);
        });
        b.staticFunc("ClearLoadingBundle",
                     [](std::string name) { TALMOREX_ResourceManager::ClearLoadingBundle(name); });
        b.staticFunc("UnloadHallAssetBundles", [] { TALMOREX_ResourceManager::UnloadHallAssetBundles(); });
        b.staticFunc("UnloadGameAssetBundles", [] { TALMOREX_ResourceManager::UnloadGameAssetBundles(); });
        b.staticFunc("ReleaseHallAssets", [] { TALMOREX_ResourceManager::ReleaseHallAssets(); });
        b.staticFunc("LoadTemplate", [](std::string bundle, std::string tmpl, engine::Transform* parent,
                                        std::optional<std::string> nodeName, std::optional<std::string> layerName) {
            return TALMOREX_ResourceManager::LoadTemplate(bundle, tmpl, parent, nodeName ? &*nodeName : nullptr,
                                                          layerName ? &*layerName : nullptr);
        });
    }
    {
        // The loader is one object: scripts reach it as GameManager.Inst for its instance member.
        lua::ClassBuilder<TALMOREX_GameManager> b(s, "HallFramework.TALMOREX_GameManager");
        b.staticProp("Inst", []() -> TALMOREX_GameManager* { return &TALMOREX_GameManager::Inst(); });
        b.staticFunc("LoadGameModule", [](std::string gameName, std::string pathName, lua::Function callback) {
            TALMOREX_GameManager::LoadGameModule(gameName, pathName, StatusOf(std::move(callback)));
        });
        b.staticFunc("UnloadGameAssetBundles", [] { TALMOREX_GameManager::UnloadGameAssetBundles(); });
        b.staticFunc("Start", [] { TALMOREX_GameManager::Start(); });
        b.func("ReloadHallAssetBundles", [](TALMOREX_GameManager& self, lua::Function callback) {
            self.ReloadHallAssetBundles(CallbackOf(std::move(callback)));
        });
        b.staticFunc("LoadModule", [](std::vector<HallFramework::TALMOREX_ModuleInfo*> modules, int loadPerFrame,
                                      lua::Function callback) {
            std::vector<HallFramework::TALMOREX_ModuleInfo> list;
            for (const auto* m : modules) {
                if (m) list.push_back(*m);
            }
            TALMOREX_GameManager::LoadModule(std::move(list), loadPerFrame, StatusOf(std::move(callback)));
        });
        b.staticFunc("LoadHallAssetBundle", [](std::vector<std::string> names, lua::Function callback) {
            TALMOREX_GameManager::LoadHallAssetBundle(std::move(names), CallbackOf(std::move(callback)));
        });
        b.staticFunc("UnloadHallAssetBundle",
                     [](std::vector<std::string> names) { TALMOREX_GameManager::UnloadHallAssetBundle(names); });
        b.staticFunc("UnloadAssetBundlesByName", [](std::vector<std::string> names, bool isGame) {
            TALMOREX_GameManager::UnloadAssetBundlesByName(names, isGame);
        });
    }
}

}  // namespace

HallFramework::ScriptServices ScriptHostServices() {
    using HallFramework::LuaManager;
    HallFramework::ScriptServices services;
    services.scriptsStarted = [] { return LuaManager::inst && LuaManager::isStartOk; };
    services.callFunction = [](const std::string& name,
                               const std::vector<std::any>& args) -> std::optional<std::vector<std::any>> {
        if (!LuaManager::inst) return std::nullopt;
        return LuaManager::inst->CallFunction(name, args).value_or(std::vector<std::any>{});
    };
    services.collectGarbage = [] {
        if (!LuaManager::inst) throw std::logic_error("no script host exists to collect");
        LuaManager::inst->LuaGC();
    };
    services.raisePause = [] { TALMOREX_NotificationToLua::OnPause(); };
    services.raiseResume = [] { TALMOREX_NotificationToLua::OnResume(); };
    services.raiseMenuBack = [] { TALMOREX_NotificationToLua::OnMenuBack(); };
    return services;
}

void ConnectLoaderToScriptHost() {
    HallFramework::TALMOREX_MessageCenter::SetSocketHandlerSource(
        []() -> std::shared_ptr<HallFramework::ScriptFunctionRef> {
            if (!TALMOREX_NotificationToLua::OnSocketMessage.IsAlive()) return nullptr;
            return std::make_shared<LuaScriptFunction>(TALMOREX_NotificationToLua::OnSocketMessage);
        });
    TALMOREX_GameManager::startScripts = [] {
        HallFramework::Main* main = HallFramework::Main::Inst.get();
        if (!main) throw std::logic_error("the scripts start on Main, which does not exist");
        Host().InitStart(*main);
    };
    TALMOREX_GameManager::initGameLuaPath = [] { Host().InitGameLuaPath(); };
    TALMOREX_GameManager::addGameLuaPath = [](const std::string& module) { Host().AddGameLuaPath(module); };
    TALMOREX_GameManager::clearGameLuaPath = [] { Host().ClearGameLuaPath(); };
    TALMOREX_ResourceManager::scriptBundleSink = [](const std::string& name,
                                                    const TALMOREX_ResourceManager::Bundle& bundle, bool isGame) {
        if (!bundle) return;
        BundleScriptArchive archive(bundle);
        TALMOREX_LuaLoader::inst().AddSearchBundle(name, archive, isGame);
    };
    TALMOREX_ResourceManager::clearGameScripts = [] { TALMOREX_LuaLoader::inst().ClearModuleZip(); };
}

void RegisterLoaderBindings() {
    LuaBinder::Add(BindStep::Engine, RegisterAssetClasses);
    LuaBinder::Add(BindStep::GlobalClasses, RegisterHubs);
    LuaBinder::Add(BindStep::GlobalClasses, RegisterMessageCenter);
    LuaBinder::Add(BindStep::HallFramework, RegisterLoader);
}

void RegisterScriptHostTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<HallFramework::LuaManager>("HallFramework.LuaManager").base<engine::Behaviour>();
    registry.Register<DownloadFile>("DownloadFile").base<engine::Behaviour>();
    registry.Register<SupportScreenRotate>("SupportScreenRotate")
        .base<engine::Behaviour>()
        .field("Portrait", &SupportScreenRotate::Portrait)
        .field("PortraitUpsideDown", &SupportScreenRotate::PortraitUpsideDown)
        .field("LandscapeRight", &SupportScreenRotate::LandscapeRight)
        .field("LandscapeLeft", &SupportScreenRotate::LandscapeLeft);
}

}  // namespace hall
