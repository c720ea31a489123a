#pragma once
// The host's side of the Android activity boundary: holds the running activity, calls its
// methods by name, asks the permission service, and receives the activity's one-text messages,
// which it raises as notifications of TALMOREX_NotificationToLua.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/device/java_interop.h"
#include "engine/device/permission.h"

namespace hall {

class AndroidSDKManager : public engine::Behaviour {
public:
    static engine::Ref<AndroidSDKManager> instance;
    static AndroidSDKManager* Instance() { return instance.get(); }
    static engine::JavaObject m_JavaActivity;
    static std::shared_ptr<engine::PermissionCallbacks> m_PermissionCallbacks;

    // Publishes the component in `instance`.
    void Awake() override;

    // Takes the running activity from the player class and makes the permission callback set.
    void Init();

    // Calls into the activity. A missing activity or method, or a Java exception, is an error of the call.
    std::string GenRoyalID();
    std::string GetDeviceId();
    std::string GetUUID();
    void ShowToast(const std::string& msg);
    std::int32_t RequestGooglePlayPay(const std::string& order, const std::string& sku);
    void RequestGooglePlayQuery(const std::string& productList);
    void RequestGooglePlayConsume(const std::string& sku);
    void Copy2Clipboard(const std::string& input);
    void ShowInAppReview();
    std::string GetDeviceLanguage();
    std::string GetAbsolutePath();
    bool IsEmulator();
    void InstallAPK(const std::string& filename);
    void GetImageContent();
    void GotoAppStore(const std::string& marketUrl);
    bool SaveImage2Album(const engine::JavaBytes& image);
    void SetActivityAlias(const std::string& simpleClassName);
    bool SetActivityAliasImmediately(const std::string& simpleClassName);
    std::string GetAdvertisingId();
    std::int32_t GetAndroidSdkInt();

    // Without an activity these log "<Op> m_JavaActivity is null" as an error and return.
    void Vibrate(std::int64_t duration);
    void VibratePattern(const engine::JavaLongs& pattern, std::int32_t repeat);
    void VibrateWithAmplitude(std::int64_t duration, std::int32_t amplitude);
    void SystemVibrate(std::int32_t effectId);
    void CancelVibrate();

    bool CheckPermission(const std::string& permission);
    void RequestPermission(const std::string& permission);

    // Messages from the activity, one text each (none for a Java null).
    void OnAndroidPayRespone(const std::optional<std::string>& msg);
    void OnAndroidConsumeRespone(const std::optional<std::string>& msg);
    void OnGoogleInAppReviewResponse(const std::optional<std::string>& msg);
    void OnReturnImageBytes(const std::optional<std::string>& base64);
    void KeyboardBecameVisible(const std::optional<std::string>& heightDifference);
    void KeyboardBecameHidden(const std::optional<std::string>& heightDifference);

    void OnPermissionGranted(const std::string& permissionName);
    void OnPermissionDenied(const std::string& permissionName);
    void OnPermissionDeniedAndDontAskAgain(const std::string& permissionName);

    static void ResetForTests();
};

}  // namespace hall
