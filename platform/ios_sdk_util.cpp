/*
 * Forwards the scripts' iOS requests to IOSBridgeAPI and keeps the one script function that waits
 * for the sign-in answer. The getters test the platform, while the requests insist on the bridge
 * component, which receives the native replies.
 */
#include "platform/ios_sdk_util.h"

#include "binding/call.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "platform/ios_bridge_api.h"

namespace hall {

lua::Function IOSSDKUtil::SignInCb;

namespace {

bool OnIOS() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

void RequireIOSBridge() {
    if (!IOSBridgeAPI::Instance()) throw engine::ScriptError("IOSBridgeAPI is missing from the scene");
}

}  // namespace

std::string IOSSDKUtil::GetUUID() { return OnIOS() ? IOSBridgeAPI::GetIOSUUID() : std::string(); }
std::string IOSSDKUtil::GetIDFA() { return OnIOS() ? IOSBridgeAPI::GetIOSIDFA() : std::string(); }
std::string IOSSDKUtil::GetSystemVersion() { return OnIOS() ? IOSBridgeAPI::GetIOSSystemVersion() : std::string(); }
std::string IOSSDKUtil::GetAppVersion() { return OnIOS() ? IOSBridgeAPI::GetIOSAppVersion() : std::string(); }

void IOSSDKUtil::SignIn(lua::Function callback) {
    // Stored before the request goes out, so an answer that arrives during the call finds it. A
    // second SignIn replaces the first callback. If the bridge is missing, the exception comes
    // after this and the callback stays stored.
    SignInCb = std::move(callback);
    RequireIOSBridge();
    IOSBridgeAPI::ReqIOSSignIn();
}

void IOSSDKUtil::SignInCallBack(const std::string& json) {
    if (SignInCb.IsAlive()) SignInCb.Call(json);
}

void IOSSDKUtil::PlayerBuyProduct(const std::string& id, const std::string& gameOrder) {
    RequireIOSBridge();
    IOSBridgeAPI::ReqIAPWithProductAndOrderId(id, gameOrder);
}

// Resuming confirms the order's transaction; the query finishes what is pending, after which the
// store delivers the unfinished purchases again.
void IOSSDKUtil::PlayerResumeProduct(const std::string& id) {
    RequireIOSBridge();
    // `id` is the game's order id here, whereas PlayerBuyProduct takes the store's product id
    // under that name.
    IOSBridgeAPI::IAPTransactionVerifySuccess(id);
}

void IOSSDKUtil::PlayerQueryInventory() {
    RequireIOSBridge();
    IOSBridgeAPI::FinishTransaction();
}

void IOSSDKUtil::ResetForTests() { SignInCb = lua::Function(); }

}  // namespace hall
