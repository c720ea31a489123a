#pragma once
// The scripts' facade of the platform bridge: static operations that forward one to one to the
// bridge instance, plus OpenURL, GotoAppStoreComment and GetAge, which do not touch the activity.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/device/java_interop.h"
#include "framework/host_services.h"

namespace hall {

class AndroidSDKManager;

// The bridge in the scene; throws engine::ScriptError when there is none.
AndroidSDKManager& RequireBridge();

class Client {
public:
    static void Init();
    static std::string GetDeviceId();
    static std::string GetUUID();
    static void OpenURL(const std::string& url);
    static void ShowToast(const std::string& msg);
    static void ShowInAppReview();
    static std::string GetDeviceLanguage();
    static std::string GetAbsolutePath();
    static void OpenPhotoAlbum();
    static void GotoAppStore(const std::string& marketUrl);
    static void GotoAppStoreComment(const std::string& marketUrl);
    static void GetAge();
    static bool IsEmulator();
    static void InstallAPK(const std::string& filename);
    static void Vibrate(std::int64_t duration);
    static void VibrateWithAmplitude(std::int64_t duration, std::int32_t amplitude);
    // Each number is truncated toward zero to 32 bits (saturating, NaN as 0), then widened.
    static void VibratePattern(const std::vector<double>& pattern, std::int32_t repeat);
    static void SystemVibrate(std::int32_t effectId);
    static void CancelVibrate();
    static bool CheckPermission(const std::string& permission);
    static void RequestPermission(const std::string& permission);
    static bool SaveToPhotoAlbum(const engine::JavaBytes& image);
    static void SetActivityAlias(const std::string& simpleClassName);
    static bool SetActivityAliasImmediately(const std::string& simpleClassName);
    static std::string GetAdvertisingId();
    static std::int32_t GetAndroidSdkInt();

    static engine::JavaLongs PatternToLongs(const std::vector<double>& pattern);
};

// This library's part of the host services: Client.Init and the bridge's clipboard copy.
HallFramework::PlatformServices PlatformHostServices();
// Adds the platform classes to the script API.
void AddPlatformScriptClasses();
// Registers the bridge component by name for scene data, with the activity's messages.
void RegisterPlatformTypes();

}  // namespace hall
