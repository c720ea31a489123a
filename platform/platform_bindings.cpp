#include "platform/platform_bindings.h"

#include <cstring>

#include "binding/delegate_factory.h"
#include "binding/lua.h"
#include "binding/script_owned.h"
#include "engine/render/texture2d.h"
#include "platform/android_sdk_manager.h"
#include "platform/attribution.h"
#include "platform/client.h"
#include "platform/engine_web_camera.h"
#include "platform/firebase.h"
#include "platform/google_play_util.h"
#include "platform/ios_sdk_util.h"
#include "platform/pay_management.h"
#include "platform/qr_code_scanner.h"
#include "platform/qr_code_util.h"
#include "platform/social.h"

namespace hall {
namespace {

using lua::ClassBuilder;
using lua::State;

void ClientClass(State& s) {
    ClassBuilder<Client>(s, "Client")
        .staticLib()
        .staticFunc("Init", &Client::Init)
        .staticFunc("GetDeviceId", &Client::GetDeviceId)
        .staticFunc("GetUUID", &Client::GetUUID)
        .staticFunc("OpenURL", &Client::OpenURL)
        .staticFunc("ShowToast", &Client::ShowToast)
        .staticFunc("ShowInAppReview", &Client::ShowInAppReview)
        .staticFunc("GetDeviceLanguage", &Client::GetDeviceLanguage)
        .staticFunc("GetAbsolutePath", &Client::GetAbsolutePath)
        .staticFunc("OpenPhotoAlbum", &Client::OpenPhotoAlbum)
        .staticFunc("GotoAppStore", &Client::GotoAppStore)
        .staticFunc("GotoAppStoreComment", &Client::GotoAppStoreComment)
        .staticFunc("GetAge", &Client::GetAge)
        .staticFunc("IsEmulator", &Client::IsEmulator)
        .staticFunc("InstallAPK", &Client::InstallAPK)
        .staticFunc("Vibrate", &Client::Vibrate)
        .staticFunc("VibrateWithAmplitude", &Client::VibrateWithAmplitude)
        .staticFunc("VibratePattern", &Client::VibratePattern)
        .staticFunc("SystemVibrate", &Client::SystemVibrate)
        .staticFunc("CancelVibrate", &Client::CancelVibrate)
        .staticFunc("CheckPermission", &Client::CheckPermission)
        .staticFunc("RequestPermission", &Client::RequestPermission)
        .staticFunc("SaveToPhotoAlbum", &Client::SaveToPhotoAlbum)
        .staticFunc("SetActivityAlias", &Client::SetActivityAlias)
        .staticFunc("SetActivityAliasImmediately", &Client::SetActivityAliasImmediately)
        .staticFunc("GetAdvertisingId", &Client::GetAdvertisingId)
        .staticFunc("GetAndroidSdkInt", &Client::GetAndroidSdkInt);
}

void BridgeClass(State& s) {
    using M = AndroidSDKManager;
    ClassBuilder<M>(s, "AndroidSDKManager")
        .base<engine::Behaviour>()
        .staticProp("instance", [] { return M::instance.get(); })
        .staticProp("Instance", [] { return M::Instance(); })
        .func("Init", &M::Init)
        .func("GenRoyalID", &M::GenRoyalID)
        .func("GetDeviceId", &M::GetDeviceId)
        .func("GetUUID", &M::GetUUID)
        .func("ShowToast", &M::ShowToast)
        .func("RequestGooglePlayPay", &M::RequestGooglePlayPay)
        .func("RequestGooglePlayQuery", &M::RequestGooglePlayQuery)
        .func("RequestGooglePlayConsume", &M::RequestGooglePlayConsume)
        .func("Copy2Clipboard", &M::Copy2Clipboard)
        .func("ShowInAppReview", &M::ShowInAppReview)
        .func("GetDeviceLanguage", &M::GetDeviceLanguage)
        .func("GetAbsolutePath", &M::GetAbsolutePath)
        .func("IsEmulator", &M::IsEmulator)
        .func("InstallAPK", &M::InstallAPK)
        .func("GetImageContent", &M::GetImageContent)
        .func("GotoAppStore", &M::GotoAppStore)
        .func("SaveImage2Album", &M::SaveImage2Album)
        .func("SetActivityAlias", &M::SetActivityAlias)
        .func("SetActivityAliasImmediately", &M::SetActivityAliasImmediately)
        .func("GetAdvertisingId", &M::GetAdvertisingId)
        .func("GetAndroidSdkInt", &M::GetAndroidSdkInt)
        .func("Vibrate", &M::Vibrate)
        .func("VibratePattern", [](M& m, const std::vector<double>& pattern,
                                   std::int32_t repeat) { m.VibratePattern(Client::PatternToLongs(pattern), repeat); })
        .func("VibrateWithAmplitude", &M::VibrateWithAmplitude)
        .func("SystemVibrate", &M::SystemVibrate)
        .func("CancelVibrate", &M::CancelVibrate)
        .func("CheckPermission", &M::CheckPermission)
        .func("RequestPermission", &M::RequestPermission)
        .func("OnAndroidPayRespone", &M::OnAndroidPayRespone)
        .func("OnAndroidConsumeRespone", &M::OnAndroidConsumeRespone)
        .func("OnGoogleInAppReviewResponse", &M::OnGoogleInAppReviewResponse)
        .func("OnReturnImageBytes", &M::OnReturnImageBytes)
        .func("KeyboardBecameVisible", &M::KeyboardBecameVisible)
        .func("KeyboardBecameHidden", &M::KeyboardBecameHidden)
        .func("OnPermissionGranted", &M::OnPermissionGranted)
        .func("OnPermissionDenied", &M::OnPermissionDenied)
        .func("OnPermissionDeniedAndDontAskAgain", &M::OnPermissionDeniedAndDontAskAgain);
}

// Frames cross as byte strings of RGBA pixels, bottom row first.
engine::Bytes PixelBytes(const std::vector<engine::Color32>& pixels) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(pixels.data());
    return engine::Bytes(p, p + pixels.size() * sizeof(engine::Color32));
}

void CameraClasses(State& s) {
    using W = EngineWebCamera;
    ClassBuilder<W>(s, "EngineWebCamera")
        .ctor<std::string, int, int>()
        .prop("webCamTexture", [](W& w) { return w.webCamTexture(); })
        .prop("texture", [](W& w) { return w.texture(); })
        .prop("width", [](W& w) { return w.width(); })
        .prop("height", [](W& w) { return w.height(); })
        .prop("size", [](W& w) { return w.size(); })
        .func("SetSize", &W::SetSize)
        .func("IsReady", &W::IsReady)
        .func("IsPlaying", &W::IsPlaying)
        .func("Play", &W::Play)
        .func("Stop", &W::Stop)
        .func("Destroy", &W::Destroy)
        .func("GetPixels",
              [](W& w, std::optional<engine::Bytes> buffer) {
                  std::vector<engine::Color32> pixels;
                  if (buffer && buffer->size() % sizeof(engine::Color32) == 0) {
                      pixels.resize(buffer->size() / sizeof(engine::Color32));
                      std::memcpy(pixels.data(), buffer->data(), buffer->size());
                  }
                  return PixelBytes(w.GetPixels(pixels));
              })
        .func("GetRotation", &W::GetRotation)
        .func("GetEulerAngles", &W::GetEulerAngles)
        .func("IsVerticalyMirrored", &W::IsVerticalyMirrored)
        .func("GetScale", &W::GetScale)
        .func("GetChecksum", &W::GetChecksum);
    using Q = QRCodeScanner;
    ClassBuilder<Q>(s, "QRCodeScanner")
        .base<engine::Behaviour>()
        .prop("useBackgroundThread", &Q::useBackgroundThread)
        .prop("decodeInterval", &Q::decodeInterval)
        .prop("delayFrameMin", &Q::delayFrameMin)
        .prop("webCamera", [](Q& q) { return q.webCamera(); })
        .prop(
            "OnReady", [](Q& q) { return q.OnReady; }, [](Q& q, Q::ReadyHandler h) { q.OnReady = std::move(h); })
        .func("Init", &Q::Init)
        .func("Scan", &Q::Scan)
        .func("Stop", [](Q& q) { q.Stop(); })
        .func("Stop", [](Q& q, bool forced) { q.Stop(forced); })
        .func("ParseTexture", [](Q& q, engine::Texture2D* picture) { return q.ParseTexture(picture); })
        .func("DecodeQR", &Q::DecodeQR);
}

void StoreClasses(State& s) {
    ClassBuilder<GooglePlayUtil>(s, "GooglePlayUtil")
        .staticLib()
        .staticFunc("RequestPay", &GooglePlayUtil::RequestPay)
        .staticFunc("RequestQuery", &GooglePlayUtil::RequestQuery)
        .staticFunc("RequestConsume", &GooglePlayUtil::RequestConsume);
    ClassBuilder<PayManagement>(s, "PayManagement")
        .staticLib()
        .staticFunc("OnPayResponse", &PayManagement::OnPayResponse)
        .staticFunc("OnConsumeResponse", &PayManagement::OnConsumeResponse)
        .staticFunc("SetIOSPayResult", &PayManagement::SetIOSPayResult)
        .staticFunc("OnIOSPayResult", &PayManagement::OnIOSPayResult)
        .staticFunc("SetPayCallback", &PayManagement::SetPayCallback);
}

void IOSClass(State& s) {
    ClassBuilder<IOSSDKUtil>(s, "IOSSDKUtil")
        .staticLib()
        .staticProp(
            "SignInCb", [] { return IOSSDKUtil::SignInCb; },
            [](lua::Function f) { IOSSDKUtil::SignInCb = std::move(f); })
        .staticFunc("GetUUID", &IOSSDKUtil::GetUUID)
        .staticFunc("GetIDFA", &IOSSDKUtil::GetIDFA)
        .staticFunc("GetSystemVersion", &IOSSDKUtil::GetSystemVersion)
        .staticFunc("GetAppVersion", &IOSSDKUtil::GetAppVersion)
        .staticFunc("SignIn", &IOSSDKUtil::SignIn)
        .staticFunc("SignInCallBack", &IOSSDKUtil::SignInCallBack)
        .staticFunc("PlayerBuyProduct", &IOSSDKUtil::PlayerBuyProduct)
        .staticFunc("PlayerResumeProduct", &IOSSDKUtil::PlayerResumeProduct)
        .staticFunc("PlayerQueryInventory", &IOSSDKUtil::PlayerQueryInventory);
}

void AttributionClasses(State& s) {
    ClassBuilder<AdjustUtil>(s, "AdjustUtil")
        .staticLib()
        .staticProp("IsEnable", &AdjustUtil::IsEnable, &AdjustUtil::set_IsEnable)
        .staticFunc("GetDeepLink", &AdjustUtil::GetDeepLink)
        .staticFunc("GetAdid", &AdjustUtil::GetAdid)
        .staticFunc("GetIdfa", &AdjustUtil::GetIdfa)
        .staticFunc("GetGoogleAdId", &AdjustUtil::GetGoogleAdId)
        .staticFunc("SetDeviceToken", &AdjustUtil::SetDeviceToken)
        .staticFunc("TrackEvent", &AdjustUtil::TrackEvent)
        .staticFunc("AddSessionCallbackParameter", &AdjustUtil::AddSessionCallbackParameter)
        .staticFunc("RemoveSessionCallbackParameter", &AdjustUtil::RemoveSessionCallbackParameter)
        .staticFunc("ResetSessionCallbackParameters", &AdjustUtil::ResetSessionCallbackParameters)
        .staticFunc("AddSessionPartnerParameter", &AdjustUtil::AddSessionPartnerParameter)
        .staticFunc("RemoveSessionPartnerParameter", &AdjustUtil::RemoveSessionPartnerParameter)
        .staticFunc("ResetSessionPartnerParameters", &AdjustUtil::ResetSessionPartnerParameters);
    ClassBuilder<AppsFlyerUtil>(s, "AppsFlyerUtil")
        .staticLib()
        .staticProp(
            "generateLinkHandle", [] { return AppsFlyerUtil::generateLinkHandle; },
            [](lua::Function f) { AppsFlyerUtil::generateLinkHandle = std::move(f); })
        .staticFunc("GetDeepLinkUrl", &AppsFlyerUtil::GetDeepLinkUrl)
        .staticFunc("TrackRichEvent", &AppsFlyerUtil::TrackRichEvent)
        .staticFunc("SetCurrencyCode", &AppsFlyerUtil::SetCurrencyCode)
        .staticFunc("SetCustomerUserID", &AppsFlyerUtil::SetCustomerUserID)
        .staticFunc("GetAppsFlyerId", &AppsFlyerUtil::GetAppsFlyerId)
        .staticFunc("UpdateServerUninstallToken", &AppsFlyerUtil::UpdateServerUninstallToken)
        .staticFunc("SetAppInviteOneLinkID", &AppsFlyerUtil::SetAppInviteOneLinkID)
        .staticFunc("GenerateAppsFlyerLink", &AppsFlyerUtil::GenerateAppsFlyerLink)
        .staticFunc("GetDeepLinkParamsJson", &AppsFlyerUtil::GetDeepLinkParamsJson)
        .staticFunc("GetConversionDataJson", &AppsFlyerUtil::GetConversionDataJson);
}

void ServiceClasses(State& s) {
    ClassBuilder<FirebaseUtil>(s, "FirebaseUtil")
        .staticLib()
        .staticFunc("IsInitialized", &FirebaseUtil::IsInitialized)
        .staticFunc("LogEvent", &FirebaseUtil::LogEvent)
        .staticFunc("LogPurchase", &FirebaseUtil::LogPurchase)
        .staticFunc("GetToken", &FirebaseUtil::GetToken)
        .staticFunc("SetUserId", &FirebaseUtil::SetUserId)
        .staticFunc("Log", &FirebaseUtil::Log)
        .staticFunc("SetCustomKey", &FirebaseUtil::SetCustomKey)
        .staticFunc("LogException", &FirebaseUtil::LogException);
    using Fb = FacebookUtil;
    ClassBuilder<Fb>(s, "FacebookUtil")
        .staticLib()
        .staticFunc("Init", &Fb::Init)
        .staticFunc("LogIn", &Fb::LogIn)
        .staticFunc("LogIn",
                    [](int, const std::vector<std::string>& p, lua::Function cb) { Fb::LogIn(p, std::move(cb)); })
        .staticFunc("LogInForPublish", &Fb::LogInForPublish)
        .staticFunc("LogInForPublish", [](int, const std::vector<std::string>& p,
                                          lua::Function cb) { Fb::LogInForPublish(p, std::move(cb)); })
        .staticFunc("LogOut", &Fb::LogOut)
        .staticFunc("LogAppEvent", &Fb::LogAppEvent)
        .staticFunc("LogPurchase", &Fb::LogPurchase)
        .staticFunc("AppRequest", &Fb::AppRequest)
        .staticFunc("FeedShare", &Fb::FeedShare)
        .staticFunc("ShareLink", &Fb::ShareLink)
        .staticFunc("GetAppLink", &Fb::GetAppLink)
        .staticFunc("GetDefferedLink", &Fb::GetDefferedLink)
        .staticFunc("SetDefferedLink", &Fb::SetDefferedLink);
    ClassBuilder<ShareSheetUtil>(s, "ShareSheetUtil")
        .staticLib()
        .staticFunc("ShareText", &ShareSheetUtil::ShareText)
        .staticFunc("ShareTexture", &ShareSheetUtil::ShareTexture);
    ClassBuilder<QRCodeUtil>(s, "QRCodeUtil")
        .staticLib()
        .staticFunc("GenerateQRCode",
                    [](const std::string& content, int size) {
                        return lua::ScriptOwned<engine::Texture2D>{QRCodeUtil::GenerateQRCode(content, size)};
                    })
        .staticFunc("GenerateQRWithLogo", [](const std::string& content, const engine::Texture2D* logo, int size) {
            return lua::ScriptOwned<engine::Texture2D>{QRCodeUtil::GenerateQRWithLogo(content, logo, size)};
        });
}

}  // namespace

void RegisterPlatformBindings(State& s) {
    ClientClass(s);
    BridgeClass(s);
    CameraClasses(s);
    StoreClasses(s);
    IOSClass(s);
    AttributionClasses(s);
    ServiceClasses(s);
    RegisterMicrophoneBindings(s);
}

}  // namespace hall
