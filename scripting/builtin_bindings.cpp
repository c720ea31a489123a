/*
 * Connects the host's classes, delegates and static settings to a script state, one group at a
 * time. RegisterBuiltinBindings takes a BindStep and runs the registrations of that step only, so
 * the caller sets the order and has to go through the steps. Most groups are delegated to
 * functions from other headers. Kept here are the tables that pair script names with delegate
 * types, and the two libraries that expose the static fields of AppInfo and TALMOREX_AppConst.
 * Those libraries hold no state of their own: scripts read and write the host's statics directly.
 */
#include "scripting/builtin_bindings.h"
#include "scripting/collision_trigger_utility.h"
#include "scripting/pointer_listeners.h"
#include "scripting/ui_event.h"

#include "binding/delegate_factory.h"
#include "binding/engine_classes.h"
#include "binding/lua.h"
#include "framework/app_const.h"
#include "framework/app_info.h"
#include "packages/httpws/lua/script_classes.h"
#include "scripting/byte_buffer_binding.h"
#include "scripting/delegate_types.h"
#include "scripting/download_bindings.h"
#include "scripting/engine_anim_bindings.h"
#include "scripting/engine_audio_bindings.h"
#include "scripting/engine_render_bindings.h"
#include "scripting/engine_ui_bindings.h"
#include "scripting/game_bindings.h"
#include "scripting/string_list_view.h"
#include "scripting/util_binding.h"

namespace hall {

namespace {

using lua::State;
namespace d = hall::delegates;

// One row of a delegate table: the module and name a script uses, and the function that registers
// the constructor. The texts are bare pointers, so they must outlive the RegisterAll call; string
// literals do.
struct DelegateEntry {
    const char* module;
    const char* name;
    void (*registrar)(State&, const std::string&, const std::string&);
};

// Short name for the registration function of delegate type D. As every instance has the same
// signature, rows for different delegate types fit in one table.
template <class D>
constexpr auto Ctor = &lua::RegisterDelegateConstructor<D>;

// Registers the rows in the order listed. Nothing compares a row's name with its delegate type, so
// a row pairing a name with the wrong type still compiles and would give scripts a constructor for
// another signature.
void RegisterAll(State& s, std::initializer_list<DelegateEntry> entries) {
    for (const auto& e : entries) e.registrar(s, e.module, e.name);
}

void GlobalDelegates(State& s) {
    RegisterAll(s, {
                       {"", "TALMOREX_CSFunction", Ctor<d::TALMOREX_CSFunction>},
                       {"", "DragCallBack", Ctor<d::DragCallBack>},
                       {"", "AnimCallback", Ctor<d::AnimCallback>},
                   });
}

// Every signature has its own row and its own type, for example Action_int and Action_int_bool. A
// new signature for this module therefore needs a type in the delegates' System namespace and a
// row here.
void LanguageDelegates(State& s) {
    namespace y = d::System;
    RegisterAll(s, {
                       {"System", "Action", Ctor<y::Action>},
                       {"System", "Action_int", Ctor<y::Action_int>},
                       {"System", "Action_bool", Ctor<y::Action_bool>},
                       {"System", "Action_string", Ctor<y::Action_string>},
                       {"System", "Action_float", Ctor<y::Action_float>},
                       {"System", "Action_int_bool", Ctor<y::Action_int_bool>},
                       {"System", "Action_string_float", Ctor<y::Action_string_float>},
                       {"System", "Action_string_bool", Ctor<y::Action_string_bool>},
                       {"System", "Action_string_int_float_float", Ctor<y::Action_string_int_float_float>},
                       {"System", "Action_string_Engine_Transform", Ctor<y::Action_string_Engine_Transform>},
                       {"System", "Action_Engine_Transform", Ctor<y::Action_Engine_Transform>},
                       {"System", "Action_Engine_Transform_int", Ctor<y::Action_Engine_Transform_int>},
                       {"System", "Action_Engine_Transform_int_int", Ctor<y::Action_Engine_Transform_int_int>},
                       {"System", "Action_Engine_Object", Ctor<y::Action_Engine_Object>},
                       {"System", "Action_Engine_Objects", Ctor<y::Action_Engine_Objects>},
                       {"System", "Action_bytes_float", Ctor<y::Action_bytes_float>},
                       {"System", "Predicate_int", Ctor<y::Predicate_int>},
                       {"System", "Comparison_int", Ctor<y::Comparison_int>},
                       {"System", "Func_bool", Ctor<y::Func_bool>},
                       {"System", "Func_string", Ctor<y::Func_string>},
                       {"System", "Func_int_int", Ctor<y::Func_int_int>},
                       {"System", "Func_int_float", Ctor<y::Func_int_float>},
                   });
}

// Delegates grouped under the name of the class they belong to. Some names repeat:
// DelegateOnMonsterTriggerEnter and DelegateOnWeaponTriggerEnter exist under both
// DGS_NotificationToLua and DDS_NotificationToLua, and VoidDelegate exists under two utilities.
// These are separate types, so the module text and the namespace alias in a row must belong
// together: g with DGS, x with DDS.
void OwnerDelegates(State& s) {
    namespace n = d::NotificationToLua;
    namespace g = d::DGS_NotificationToLua;
    namespace x = d::DDS_NotificationToLua;
    // Shared by all rows whose types come from the alias n, so the module name is spelled once.
    const char* hub = "TALMOREX_NotificationToLua";
    RegisterAll(
        s,
        {
            {"TouchTriggerUtility", "VoidDelegate", Ctor<d::TouchTriggerUtility::VoidDelegate>},
            {"CollisionTriggerUtility", "VoidDelegate", Ctor<d::CollisionTriggerUtility::VoidDelegate>},
            {hub, "DelegateOnSupportScreenRotate", Ctor<n::DelegateOnSupportScreenRotate>},
            {hub, "DelegateOnAdaptScreenListener", Ctor<n::DelegateOnAdaptScreenListener>},
            {hub, "DelegateOnPause", Ctor<n::DelegateOnPause>},
            {hub, "DelegateOnResume", Ctor<n::DelegateOnResume>},
            {hub, "DelegateOnMenuBack", Ctor<n::DelegateOnMenuBack>},
            {hub, "DelegateOnGooglePlayPayCallback", Ctor<n::DelegateOnGooglePlayPayCallback>},
            {hub, "DelegateOnGooglePlayConsumeCallback", Ctor<n::DelegateOnGooglePlayConsumeCallback>},
            {hub, "DelegateOnInAppReviewCallBack", Ctor<n::DelegateOnInAppReviewCallBack>},
            {hub, "DelegateOnAppStoreCommentResult", Ctor<n::DelegateOnAppStoreCommentResult>},
            {hub, "DelegatePickPhotoBack", Ctor<n::DelegatePickPhotoBack>},
            {hub, "DelegateOnDeepLinkReceived", Ctor<n::DelegateOnDeepLinkReceived>},
            {hub, "DelegateOnAgeRangeRequestCallback", Ctor<n::DelegateOnAgeRangeRequestCallback>},
            {hub, "DelegatePickPhotoBytesBack", Ctor<n::DelegatePickPhotoBytesBack>},
            {hub, "KeyboardBecameVisible", Ctor<n::KeyboardBecameVisible>},
            {hub, "KeyboardBecameHidden", Ctor<n::KeyboardBecameHidden>},
            {hub, "DelegateOnPermissionCallback", Ctor<n::DelegateOnPermissionCallback>},
            {hub, "DelegateCloudMessageReceived", Ctor<n::DelegateCloudMessageReceived>},
            {hub, "DelegatePickIOSPhotoBack", Ctor<n::DelegatePickIOSPhotoBack>},
            {"RichTextDelegateUtil", "StringDelegate", Ctor<d::RichTextDelegateUtil::StringDelegate>},
            {"Sindrel.Simplifier", "ProgressDelegate", Ctor<d::Simplifier::ProgressDelegate>},
            {"DGS_NotificationToLua", "DelegateOnIsMousePointCollisionIndex",
             Ctor<g::DelegateOnIsMousePointCollisionIndex>},
            {"DGS_NotificationToLua", "DelegateOnIsMousePointBossIndex", Ctor<g::DelegateOnIsMousePointBossIndex>},
            {"DGS_NotificationToLua", "DelegateOnIsMousePointNormalIndex", Ctor<g::DelegateOnIsMousePointNormalIndex>},
            {"DGS_NotificationToLua", "DelegateOnMonsterTriggerEnter", Ctor<g::DelegateOnMonsterTriggerEnter>},
            {"DGS_NotificationToLua", "DelegateOnWeaponTriggerEnter", Ctor<g::DelegateOnWeaponTriggerEnter>},
            {"DGS_NotificationToLua", "DelegateOnChangeToRoomCamera", Ctor<g::DelegateOnChangeToRoomCamera>},
            {"DGS_NotificationToLua", "DelegateOnChangeToBattleCamera", Ctor<g::DelegateOnChangeToBattleCamera>},
            {"DDS_NotificationToLua", "DelegateOnMonsterTriggerEnter", Ctor<x::DelegateOnMonsterTriggerEnter>},
            {"DDS_NotificationToLua", "DelegateOnWeaponTriggerEnter", Ctor<x::DelegateOnWeaponTriggerEnter>},
            {"DDS_NotificationToLua", "DelegateOnEmptyTriggerEnter", Ctor<x::DelegateOnEmptyTriggerEnter>},
        });
}

// AppInfo (global module) and HallFramework.TALMOREX_AppConst: static fields as properties.
struct AppInfoLib {};
// An empty tag, like AppInfoLib: it only gives ClassBuilder a distinct type for this library,
// while the values stay in the framework class.
struct AppConstLib {};

// Exposes one static field as a readable and writable property. The lambdas keep the pointer, so
// the field must live as long as the script state, which statics do. Reading returns a copy;
// writing moves the new value in without any check, and host code sees it on its next read. V is
// deduced from the field, so a const field does not compile here and needs a getter of its own.
template <class B, class V>
void StaticField(B& b, const std::string& name, V* field) {
    b.staticProp(
        name, [field] { return *field; }, [field](V v) { *field = std::move(v); });
}

// Builds the AppInfo library in two groups: fields that scripts may overwrite, through
// StaticField, and constants that have a getter alone. The text constants are wrapped in
// std::string, so a script receives its own copy.
void FrameworkGlobals(State& s) {
    using HallFramework::AppInfo;
    lua::ClassBuilder<AppInfoLib> b(s, "AppInfo");
    b.staticLib();
    StaticField(b, "centerName", &AppInfo::centerName);
    StaticField(b, "PackageName", &AppInfo::PackageName);
    StaticField(b, "Country", &AppInfo::Country);
    StaticField(b, "PackageShowName", &AppInfo::PackageShowName);
    StaticField(b, "ChannelID", &AppInfo::ChannelID);
    StaticField(b, "moduleName", &AppInfo::moduleName);
    StaticField(b, "InPackGameID", &AppInfo::InPackGameID);
    StaticField(b, "SourcePath", &AppInfo::SourcePath);
    StaticField(b, "IOSResPrefix", &AppInfo::IOSResPrefix);
    StaticField(b, "InPackGameName", &AppInfo::InPackGameName);
    // Constants read through getters only: a script's write raises instead of shadowing them.
    b.staticProp("buildMenuName", [] { return std::string(AppInfo::buildMenuName); })
        .staticProp("version", [] { return std::string(AppInfo::version); })
        .staticProp("androidVersionCode", [] { return std::string(AppInfo::androidVersionCode); })
        .staticProp("width", [] { return AppInfo::width; })
        .staticProp("height", [] { return AppInfo::height; })
        .staticProp("MixPrefix", [] { return std::string(AppInfo::MixPrefix); });
}

// Exposes the settings under the names of their C++ fields, so renaming a property here breaks
// scripts that use it. ModuleList does not go through StaticField, because that getter returns a
// copy and a script's changes to an element would be lost; StringListView points at the list
// itself.
void HallFrameworkModule(State& s) {
    using HallFramework::TALMOREX_AppConst;
    lua::ClassBuilder<AppConstLib> b(s, "HallFramework.TALMOREX_AppConst");
    b.staticLib();
    StaticField(b, "DebugMode", &TALMOREX_AppConst::DebugMode);
    StaticField(b, "LuaBundleMode", &TALMOREX_AppConst::LuaBundleMode);
    StaticField(b, "UseResourcesLoad", &TALMOREX_AppConst::UseResourcesLoad);
    StaticField(b, "GameFrameRate", &TALMOREX_AppConst::GameFrameRate);
    StaticField(b, "ExtName", &TALMOREX_AppConst::ExtName);
    StaticField(b, "BaseBundleFlag", &TALMOREX_AppConst::BaseBundleFlag);
    StaticField(b, "ExtendBundleFlag", &TALMOREX_AppConst::ExtendBundleFlag);
    StaticField(b, "viewScale", &TALMOREX_AppConst::viewScale);
    StaticField(b, "AssetsConfig", &TALMOREX_AppConst::AssetsConfig);
    StaticField(b, "FrameworkRoot", &TALMOREX_AppConst::FrameworkRoot);
    StaticField(b, "ClientLuaRoot", &TALMOREX_AppConst::ClientLuaRoot);
    // Read in place (edits reach the host); assigning an array replaces the list.
    b.staticProp(
        "ModuleList", [] { return StringListView{&TALMOREX_AppConst::ModuleList}; },
        [](std::vector<std::string> v) { TALMOREX_AppConst::ModuleList = std::move(v); });
    // StaticField suits this one and Encryption, since they are replaced whole rather than edited
    // in place.
    StaticField(b, "GamePath", &TALMOREX_AppConst::GamePath);
    StaticField(b, "Encryption", &TALMOREX_AppConst::Encryption);
    // The lambda gives scripts a call without arguments that acts on the same statics as the
    // properties above, so its effect shows on their next read.
    b.staticFunc("Reset", [] { TALMOREX_AppConst::Reset(); });
}

}  // namespace

// Runs one step for the given state and returns. It keeps no record of finished steps, so neither
// a skipped nor a repeated step is noticed here; the caller has to run each step it needs.
void RegisterBuiltinBindings(BindStep step, State& s) {
    switch (step) {
        case BindStep::GlobalClasses:
            RegisterPointerListeners(s);
            RegisterCollisionTriggerUtility(s);
            FrameworkGlobals(s);
            RegisterGameHubs(s);
            // Download bindings are split over two steps: the resumable ones belong here, while
            // RegisterThreadDownloadFile runs in the HallFramework step.
            RegisterResumableDownloads(s);
            RegisterUIEvent(s);
            break;
        case BindStep::GlobalDelegates: GlobalDelegates(s); break;
        case BindStep::Engine:
            // The core registration runs before the render, animation, audio, UI and web groups;
            // keep it first when adding another group.
            lua::RegisterEngineCore(s);
            RegisterEngineRenderClasses(s);
            RegisterEngineAnimClasses(s);
            RegisterEngineAudioClasses(s);
            RegisterEngineUiClasses(s);
            RegisterEngineWebClasses(s);
            break;
        case BindStep::LanguageDelegates: LanguageDelegates(s); break;
        case BindStep::HallFramework:
            RegisterUtil(s);
            RegisterByteBuffer(s);
            // Of the four registrations in this step, only this one is defined in the file itself.
            HallFrameworkModule(s);
            RegisterThreadDownloadFile(s);
            break;
        case BindStep::HttpAndLists: httpws::RegisterScriptClasses(s); break;
        case BindStep::Games: RegisterGameModules(s); break;
        case BindStep::OwnerDelegates: OwnerDelegates(s); break;
        // A step without a case does nothing and gives no error. A value newly added to BindStep
        // therefore stays without effect until it gets a case above.
        default: break;
    }
}

}  // namespace hall
