/*
 * Carries calls between the host and the iOS native layer. Outbound methods all go through the
 * Native template, which tests the platform, packs the arguments and checks the type of the
 * answer. Inbound texts reach the component through the names registered in RegisterIOSBridgeType
 * and are relayed to PayManagement, IOSSDKUtil or the hub's handlers, after parsing where the
 * payload has parts. Awake has to run before Instance() finds the component and before the native
 * layer knows where to send its callbacks.
 */
#include "platform/ios_bridge_api.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/core/variant.h"
#include "engine/device/ios_native.h"
#include "framework/text_codec.h"
#include "platform/ios_sdk_util.h"
#include "platform/pay_management.h"
#include "platform/text_messages.h"
#include "scripting/notification_hubs.h"

namespace hall {

engine::Ref<IOSBridgeAPI> IOSBridgeAPI::instance;

namespace {

using Hub = TALMOREX_NotificationToLua;

bool OnIOS() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

// Off iOS the native layer is not there: nothing is called and the neutral value comes back.
template <typename R = void, typename... A>
R Native(const char* function, A&&... args) {
    // The platform is asked on each call, and off iOS the arguments are not even packed. R{} gives
    // false for bool and the empty text for a string.
    if (!OnIOS()) {
        if constexpr (!std::is_void_v<R>)
            return R{};
        else
            return;
    }
    // The function is chosen by its text name, so the compiler does not catch a misspelt one. Each
    // argument's C++ type decides which kind of NativeValue it becomes, so changing a parameter's
    // type, say from 64 to 32 bits, can change what the native side receives.
    engine::NativeValue value = engine::CurrentIOSNativeLayer().Call(function, {engine::NativeValue(args)...});
    if constexpr (!std::is_void_v<R>) {
        // The answer must hold exactly R, since get_if converts nothing. A mismatch throws and is
        // not passed off as the neutral value. Void calls skip this check and ignore the answer.
        if (auto* r = std::get_if<R>(&value)) return *r;
        throw std::runtime_error(std::string("the iOS native layer answered ") + function + " with the wrong type");
    }
}

}  // namespace

void IOSBridgeAPI::Awake() {
    // Published before Init, so code that runs during the native call already finds Instance(). A
    // later Awake on another component replaces the reference.
    instance = engine::Ref<IOSBridgeAPI>(this);
    Init(callback);
}

void IOSBridgeAPI::Init(const std::string& callbackObject) { Native("Init", callbackObject); }
std::string IOSBridgeAPI::GetIOSUUID() { return Native<std::string>("GetIOSUUID"); }
std::string IOSBridgeAPI::GetIOSIDFA() { return Native<std::string>("GetIOSIDFA"); }
void IOSBridgeAPI::ReqIOSSignIn() { Native("ReqIOSSignIn"); }
void IOSBridgeAPI::ReqIAPWithProductAndOrderId(const std::string& appleProductId, const std::string& gameOrderID) {
    Native("ReqIAPWithProductAndOrderId", appleProductId, gameOrderID);
}
void IOSBridgeAPI::IAPTransactionVerifySuccess(const std::string& gameOrderID) {
    Native("IAPTransactionVerifySuccess", gameOrderID);
}
void IOSBridgeAPI::FinishTransaction() { Native("FinishTransaction"); }
void IOSBridgeAPI::IOSDeleteReceipt() { Native("IOSDeleteReceipt"); }
void IOSBridgeAPI::CopyToClipboard(const std::string& data) { Native("CopyToClipboard", data); }
void IOSBridgeAPI::GetUploadedImage() { Native("GetUploadedImage"); }
bool IOSBridgeAPI::SaveToPhotoAlbum(const engine::JavaBytes& photo) { return Native<bool>("SaveToPhotoAlbum", photo); }
std::string IOSBridgeAPI::GetIOSSystemVersion() { return Native<std::string>("GetIOSSystemVersion"); }
std::string IOSBridgeAPI::GetIOSAppVersion() { return Native<std::string>("GetIOSAppVersion"); }
bool IOSBridgeAPI::JudgeHaveApp(const std::string& appKey) { return Native<bool>("JudgeHaveApp", appKey); }
void IOSBridgeAPI::OpenURL(const std::string& url) { Native("OpenURL", url); }
void IOSBridgeAPI::OpenAppStore(const std::string& text) { Native("OpenAppStore", text); }
void IOSBridgeAPI::OpenAppStoreComment(const std::string& text) { Native("OpenAppStoreComment", text); }
void IOSBridgeAPI::IOSRequestAge() { Native("IOSRequestAge"); }
void IOSBridgeAPI::Vibrate(std::int64_t duration) { Native("Vibrate", duration); }
void IOSBridgeAPI::VibrateWithAmplitude(std::int64_t duration, std::int32_t amplitude) {
    Native("VibrateWithAmplitude", duration, amplitude);
}
void IOSBridgeAPI::VibratePattern(const engine::JavaLongs& pattern, std::int32_t repeat) {
    Native("VibratePattern", pattern, repeat);
}
void IOSBridgeAPI::SystemVibrate(std::int32_t effectId) { Native("SystemVibrate", effectId); }
void IOSBridgeAPI::CancelVibrate() { Native("CancelVibrate"); }
bool IOSBridgeAPI::CheckPermission(const std::string& permission) {
    return Native<bool>("CheckPermission", permission);
}
void IOSBridgeAPI::RequestPermission(const std::string& permission) { Native("RequestPermission", permission); }

// The misspelt name is also the registered message name, so the two and the native sender must
// change together. The product id goes on with the word "Success"; a failure passes its text in
// the same place with "Failed".
void IOSBridgeAPI::IAPPurchaseSuecess(const std::string& productId) {
    PayManagement::OnIOSPayResult(productId, "Success");
}
void IOSBridgeAPI::IAPPurchaseFailed(const std::string& text) { PayManagement::OnIOSPayResult(text, "Failed"); }
void IOSBridgeAPI::IOSBridgeSignInCb(const std::string& json) { IOSSDKUtil::SignInCallBack(json); }
void IOSBridgeAPI::IOSBridgeReqAgeCallback(const std::string& json) {
    // With no handler set the answer is dropped; it is not kept for a handler that comes later.
    if (Hub::OnAgeRangeRequestCallback) Hub::OnAgeRangeRequestCallback(json);
}
void IOSBridgeAPI::IOSBridgeOpenAppStoreCommentResult(const std::string& text) {
    if (Hub::OnAppStoreCommentResult) Hub::OnAppStoreCommentResult(text);
}

void IOSBridgeAPI::IOSBridgeGetPickerImageCb(const std::string& payload) {
    // Base64 text contains no #, so the first one surely ends the picture.
    const auto hash = payload.find('#');
    if (hash == std::string::npos) throw std::invalid_argument("IOSBridgeGetPickerImageCb: no # in the payload");
    // The type runs to the next # or to the end. For "AAAA#12#x" the marks are at 4 and 7, so 7 -
    // 4 - 1 = 2 characters are taken, "12". With no second # the length is huge and substr cuts it
    // at the end of the text.
    const std::string typeText = payload.substr(hash + 1, payload.find('#', hash + 1) - hash - 1);
    std::int32_t type = 0;
    const auto [end, ec] = std::from_chars(typeText.data(), typeText.data() + typeText.size(), type);
    // The whole text must be a number that fits 32 bits: "12" and "-1" pass, while "12x", " 12"
    // and the empty text throw. This happens before the picture is decoded.
    if (ec != std::errc() || end != typeText.data() + typeText.size() || typeText.empty())
        throw std::invalid_argument("IOSBridgeGetPickerImageCb: the picture type '" + typeText + "' is no integer");
    const std::string bytes = HallFramework::text::Base64Decode(payload.substr(0, hash));
    if (Hub::OnPickIOSPhotoBack) Hub::OnPickIOSPhotoBack(lua::Bytes(bytes.begin(), bytes.end()), type);
}

void IOSBridgeAPI::IOSPermissionCallback(const std::string& payload) {
    // "camera:2" and "camera:2:x" both split into "camera" and "2". Without a colon the whole
    // payload is the permission and the state falls back to "0", which reports it as not granted.
    const auto colon = payload.find(':');
    const std::string permission = colon == std::string::npos ? payload : payload.substr(0, colon);
    const std::string state =
        colon == std::string::npos ? "0" : payload.substr(colon + 1, payload.find(':', colon + 1) - colon - 1);
    // The state is compared as text, so "02" gives 0.
    if (Hub::OnPermissionCallback) Hub::OnPermissionCallback(permission, state == "2" ? 1 : 0);
}

void IOSBridgeAPI::ResetForTests() { instance = {}; }

void RegisterIOSBridgeType() {
    auto b = engine::TypeRegistry::Instance().Register<IOSBridgeAPI>("IOSBridgeAPI");
    b.base<engine::Behaviour>();
    // These names are the addresses the native layer sends to, so a callback missing from this
    // list is not reachable by name.
    AddTextMessages(b, {
                           {"IAPPurchaseSuecess", &IOSBridgeAPI::IAPPurchaseSuecess},
                           {"IAPPurchaseFailed", &IOSBridgeAPI::IAPPurchaseFailed},
                           {"IOSBridgeSignInCb", &IOSBridgeAPI::IOSBridgeSignInCb},
                           {"IOSBridgeReqAgeCallback", &IOSBridgeAPI::IOSBridgeReqAgeCallback},
                           {"IOSBridgeGetPickerImageCb", &IOSBridgeAPI::IOSBridgeGetPickerImageCb},
                           {"IOSBridgeOpenAppStoreCommentResult", &IOSBridgeAPI::IOSBridgeOpenAppStoreCommentResult},
                           {"IOSPermissionCallback", &IOSBridgeAPI::IOSPermissionCallback},
                       });
}

}  // namespace hall
