#pragma once
// The host's side of the iOS native layer: outbound calls into it (only in an iOS run; elsewhere
// they have no effect and answer "" or false) and the layer's one-text callbacks, which go on to
// the store relay and the application hub. Not visible to scripts.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/device/java_interop.h"

namespace hall {

class IOSBridgeAPI : public engine::Behaviour {
public:
    static engine::Ref<IOSBridgeAPI> instance;
    static IOSBridgeAPI* Instance() { return instance.get(); }
    // The scene object the native layer addresses its callbacks to; the component sits on it.
    static inline const std::string callback = "GameManager";

    // Publishes the component and tells the native layer where to send its callbacks.
    void Awake() override;

    // Outbound. A native failure is an error of the call.
    static void Init(const std::string& callbackObject);
    static std::string GetIOSUUID();
    static std::string GetIOSIDFA();
    static void ReqIOSSignIn();
    static void ReqIAPWithProductAndOrderId(const std::string& appleProductId, const std::string& gameOrderID);
    static void IAPTransactionVerifySuccess(const std::string& gameOrderID);
    static void FinishTransaction();
    static void IOSDeleteReceipt();
    static void CopyToClipboard(const std::string& data);
    static void GetUploadedImage();
    static bool SaveToPhotoAlbum(const engine::JavaBytes& photo);
    static std::string GetIOSSystemVersion();
    static std::string GetIOSAppVersion();
    static bool JudgeHaveApp(const std::string& appKey);
    static void OpenURL(const std::string& url);
    static void OpenAppStore(const std::string& text);
    static void OpenAppStoreComment(const std::string& text);
    static void IOSRequestAge();
    static void Vibrate(std::int64_t duration);
    static void VibrateWithAmplitude(std::int64_t duration, std::int32_t amplitude);
    static void VibratePattern(const engine::JavaLongs& pattern, std::int32_t repeat);
    static void SystemVibrate(std::int32_t effectId);
    static void CancelVibrate();
    static bool CheckPermission(const std::string& permission);
    static void RequestPermission(const std::string& permission);

    // Callbacks from the native layer, one text each.
    void IAPPurchaseSuecess(const std::string& productId);
    void IAPPurchaseFailed(const std::string& text);
    void IOSBridgeSignInCb(const std::string& json);
    void IOSBridgeReqAgeCallback(const std::string& json);
    // "<Base64 of the picture>#<type>"; a bad payload is logged and raises nothing.
    void IOSBridgeGetPickerImageCb(const std::string& payload);
    void IOSBridgeOpenAppStoreCommentResult(const std::string& text);
    // "<permission>:<state>"; state "2" is granted (code 1), anything else code 0.
    void IOSPermissionCallback(const std::string& payload);

    static void ResetForTests();
};

// Registers the component by name for scene data, with the native layer's callbacks.
void RegisterIOSBridgeType();

}  // namespace hall
