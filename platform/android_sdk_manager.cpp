#include "platform/android_sdk_manager.h"

#include <exception>

#include "engine/core/debug.h"
#include "engine/device/activity.h"
#include "engine/device/permission_service.h"
#include "framework/text_codec.h"
#include "platform/answer_text.h"
#include "platform/pay_management.h"
#include "scripting/notification_hubs.h"

namespace hall {

engine::Ref<AndroidSDKManager> AndroidSDKManager::instance;
engine::JavaObject AndroidSDKManager::m_JavaActivity;
std::shared_ptr<engine::PermissionCallbacks> AndroidSDKManager::m_PermissionCallbacks;

namespace {

using Hub = TALMOREX_NotificationToLua;

// The vibration calls test for the activity first and log instead of failing.
bool HasActivity(const char* op) {
    if (!AndroidSDKManager::m_JavaActivity.IsNull()) return true;
    engine::Debug::LogError(std::string(op) + " m_JavaActivity is null");
    return false;
}

const engine::JavaObject& Activity() { return AndroidSDKManager::m_JavaActivity; }

}  // namespace

void AndroidSDKManager::Awake() { instance = engine::Ref<AndroidSDKManager>(this); }

void AndroidSDKManager::Init() {
    {
        engine::JavaClass player(engine::kPlayerJavaClass);
        m_JavaActivity = player.GetStatic<engine::JavaObject>(engine::kCurrentActivityField);
    }
    auto callbacks = std::make_shared<engine::PermissionCallbacks>();
    // Handlers hold a weak reference: a destroyed bridge ignores late answers.
    engine::Ref<AndroidSDKManager> self(this);
    callbacks->PermissionDenied.push_back([self](const std::string& p) {
        if (auto* b = self.get()) b->OnPermissionDenied(p);
    });
    callbacks->PermissionGranted.push_back([self](const std::string& p) {
        if (auto* b = self.get()) b->OnPermissionGranted(p);
    });
    callbacks->PermissionDeniedAndDontAskAgain.push_back([self](const std::string& p) {
        if (auto* b = self.get()) b->OnPermissionDeniedAndDontAskAgain(p);
    });
    m_PermissionCallbacks = std::move(callbacks);
}

std::string AndroidSDKManager::GenRoyalID() { return Activity().Call<std::string>("genRoyalID"); }
std::string AndroidSDKManager::GetDeviceId() { return GenRoyalID(); }
std::string AndroidSDKManager::GetUUID() { return GenRoyalID(); }
void AndroidSDKManager::ShowToast(const std::string& msg) { Activity().Call("showToast", msg); }

std::int32_t AndroidSDKManager::RequestGooglePlayPay(const std::string& order, const std::string& sku) {
    return Activity().Call<std::int32_t>("requestGooglePlayPay", order, sku);
}
void AndroidSDKManager::RequestGooglePlayQuery(const std::string& productList) {
    Activity().Call("requestGooglePlayQuery", productList);
}
void AndroidSDKManager::RequestGooglePlayConsume(const std::string& sku) {
    Activity().Call("requestGooglePlayConsume", sku);
}
void AndroidSDKManager::Copy2Clipboard(const std::string& input) { Activity().Call("copy2Clipboard", input); }
void AndroidSDKManager::ShowInAppReview() { Activity().Call("showInAppReview"); }
std::string AndroidSDKManager::GetDeviceLanguage() { return Activity().Call<std::string>("getDeviceLanguage"); }
std::string AndroidSDKManager::GetAbsolutePath() { return Activity().Call<std::string>("getAbsolutePath"); }
bool AndroidSDKManager::IsEmulator() { return Activity().Call<bool>("checkIsEmulator"); }
void AndroidSDKManager::InstallAPK(const std::string& filename) { Activity().Call("installAPK", filename); }
void AndroidSDKManager::GetImageContent() { Activity().Call("getImageContent"); }
void AndroidSDKManager::GotoAppStore(const std::string& marketUrl) {
    Activity().Call("gotoGooglePlayStore", marketUrl);
}
bool AndroidSDKManager::SaveImage2Album(const engine::JavaBytes& image) {
    return Activity().Call<bool>("saveImage2Album", image);
}
void AndroidSDKManager::SetActivityAlias(const std::string& simpleClassName) {
    Activity().Call("setActivityAlias", simpleClassName);
}
bool AndroidSDKManager::SetActivityAliasImmediately(const std::string& simpleClassName) {
    return Activity().Call<bool>("setActivityAliasImmediately", simpleClassName);
}
std::string AndroidSDKManager::GetAdvertisingId() { return Activity().Call<std::string>("getAdvertisingId"); }
std::int32_t AndroidSDKManager::GetAndroidSdkInt() { return Activity().Call<std::int32_t>("getAndroidSdkInt"); }

void AndroidSDKManager::Vibrate(std::int64_t duration) {
    if (HasActivity("Vibrate")) Activity().Call("vibrate", duration);
}
void AndroidSDKManager::VibratePattern(const engine::JavaLongs& pattern, std::int32_t repeat) {
    if (HasActivity("VibratePattern")) Activity().Call("vibratePattern", pattern, repeat);
}
void AndroidSDKManager::VibrateWithAmplitude(std::int64_t duration, std::int32_t amplitude) {
    if (HasActivity("VibrateWithAmplitude")) Activity().Call("vibrateWithAmplitude", duration, amplitude);
}
void AndroidSDKManager::SystemVibrate(std::int32_t effectId) {
    if (HasActivity("SystemVibrate")) Activity().Call("systemVibrate", effectId);
}
void AndroidSDKManager::CancelVibrate() {
    if (HasActivity("CancelVibrate")) Activity().Call("cancelVibrate");
}

bool AndroidSDKManager::CheckPermission(const std::string& permission) {
    return engine::Permission::HasUserAuthorizedPermission(permission);
}
void AndroidSDKManager::RequestPermission(const std::string& permission) {
    engine::Permission::RequestUserPermission(permission, m_PermissionCallbacks);
}

void AndroidSDKManager::OnAndroidPayRespone(const std::optional<std::string>& msg) {
    PayManagement::OnPayResponse(CheckedAnswerText("OnAndroidPayRespone", msg));
}
void AndroidSDKManager::OnAndroidConsumeRespone(const std::optional<std::string>& msg) {
    PayManagement::OnConsumeResponse(CheckedAnswerText("OnAndroidConsumeRespone", msg));
}
void AndroidSDKManager::OnGoogleInAppReviewResponse(const std::optional<std::string>& msg) {
    std::string text = CheckedAnswerText("OnGoogleInAppReviewResponse", msg);
    if (Hub::OnInAppReviewCallBack) Hub::OnInAppReviewCallBack(text);
}

void AndroidSDKManager::OnReturnImageBytes(const std::optional<std::string>& base64) {
    if (!base64) return;
    engine::Debug::Log("====OnReturnImageBytes====");
    try {
        std::string decoded = HallFramework::text::Base64Decode(*base64);
        if (Hub::OnPickPhotoBytesBack) Hub::OnPickPhotoBytesBack(lua::Bytes(decoded.begin(), decoded.end()));
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

void AndroidSDKManager::KeyboardBecameVisible(const std::optional<std::string>& heightDifference) {
    std::string text = CheckedHeightText("KeyboardBecameVisible", heightDifference);
    if (Hub::OnKeyboardBecameVisible) Hub::OnKeyboardBecameVisible(text);
}
void AndroidSDKManager::KeyboardBecameHidden(const std::optional<std::string>& heightDifference) {
    std::string text = CheckedHeightText("KeyboardBecameHidden", heightDifference);
    if (Hub::OnKeyboardBecameHidden) Hub::OnKeyboardBecameHidden(text);
}

void AndroidSDKManager::OnPermissionGranted(const std::string& permissionName) {
    if (Hub::OnPermissionCallback) Hub::OnPermissionCallback(permissionName, 0);
}
void AndroidSDKManager::OnPermissionDenied(const std::string& permissionName) {
    if (Hub::OnPermissionCallback) Hub::OnPermissionCallback(permissionName, 1);
}
void AndroidSDKManager::OnPermissionDeniedAndDontAskAgain(const std::string& permissionName) {
    if (Hub::OnPermissionCallback) Hub::OnPermissionCallback(permissionName, 2);
}

void AndroidSDKManager::ResetForTests() {
    instance.reset();
    m_JavaActivity.Dispose();
    m_PermissionCallbacks.reset();
}

}  // namespace hall
