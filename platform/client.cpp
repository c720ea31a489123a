#include "platform/client.h"

#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/object.h"
#include "framework/util.h"
#include "platform/android_sdk_manager.h"

namespace hall {

AndroidSDKManager& RequireBridge() {
    if (!AndroidSDKManager::Instance()) throw engine::ScriptError("AndroidSDKManager is missing from the scene");
    return *AndroidSDKManager::Instance();
}

void Client::Init() { RequireBridge().Init(); }
std::string Client::GetDeviceId() { return RequireBridge().GetDeviceId(); }
std::string Client::GetUUID() { return RequireBridge().GetUUID(); }
void Client::OpenURL(const std::string& url) { engine::Application::OpenURL(url); }
void Client::ShowToast(const std::string& msg) { RequireBridge().ShowToast(msg); }
void Client::ShowInAppReview() { RequireBridge().ShowInAppReview(); }
std::string Client::GetDeviceLanguage() { return RequireBridge().GetDeviceLanguage(); }
std::string Client::GetAbsolutePath() { return RequireBridge().GetAbsolutePath(); }

void Client::OpenPhotoAlbum() {
    HallFramework::Util::Log("OpenPhotoAlbum~!!!!!");
    RequireBridge().GetImageContent();
}

void Client::GotoAppStore(const std::string& marketUrl) { RequireBridge().GotoAppStore(marketUrl); }
void Client::GotoAppStoreComment(const std::string&) {}
void Client::GetAge() {}
bool Client::IsEmulator() { return RequireBridge().IsEmulator(); }
void Client::InstallAPK(const std::string& filename) { RequireBridge().InstallAPK(filename); }
void Client::Vibrate(std::int64_t duration) { RequireBridge().Vibrate(duration); }
void Client::VibrateWithAmplitude(std::int64_t duration, std::int32_t amplitude) {
    RequireBridge().VibrateWithAmplitude(duration, amplitude);
}

engine::JavaLongs Client::PatternToLongs(const std::vector<double>& pattern) {
    engine::JavaLongs out;
    out.reserve(pattern.size());
    for (double v : pattern) {
        std::int32_t n;
        if (std::isnan(v))
            n = 0;
        else if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            n = std::numeric_limits<std::int32_t>::max();
        else if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
            n = std::numeric_limits<std::int32_t>::min();
        else
            n = static_cast<std::int32_t>(v);
        out.push_back(n);
    }
    return out;
}

void Client::VibratePattern(const std::vector<double>& pattern, std::int32_t repeat) {
    AndroidSDKManager& bridge = RequireBridge();
    bridge.VibratePattern(PatternToLongs(pattern), repeat);
}

void Client::SystemVibrate(std::int32_t effectId) { RequireBridge().SystemVibrate(effectId); }
void Client::CancelVibrate() { RequireBridge().CancelVibrate(); }
bool Client::CheckPermission(const std::string& permission) { return RequireBridge().CheckPermission(permission); }
void Client::RequestPermission(const std::string& permission) { RequireBridge().RequestPermission(permission); }
bool Client::SaveToPhotoAlbum(const engine::JavaBytes& image) { return RequireBridge().SaveImage2Album(image); }
void Client::SetActivityAlias(const std::string& simpleClassName) { RequireBridge().SetActivityAlias(simpleClassName); }
bool Client::SetActivityAliasImmediately(const std::string& simpleClassName) {
    return RequireBridge().SetActivityAliasImmediately(simpleClassName);
}
std::string Client::GetAdvertisingId() { return RequireBridge().GetAdvertisingId(); }
std::int32_t Client::GetAndroidSdkInt() { return RequireBridge().GetAndroidSdkInt(); }

}  // namespace hall
