#pragma once
// Application settings and state: folders, platform, pause/focus, frame rate, quit request.
// The executable and tests set the folders and the platform.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

class Application {
public:
    static const std::string& dataPath();
    static void set_dataPath(std::string path);
    static const std::string& persistentDataPath();
    static void set_persistentDataPath(std::string path);
    static const std::string& streamingAssetsPath();
    static void set_streamingAssetsPath(std::string path);
    static const std::string& temporaryCachePath();
    static void set_temporaryCachePath(std::string path);

    // Android unless set otherwise.
    static RuntimePlatform platform();
    static void set_platform(RuntimePlatform p);
    static bool isMobilePlatform();
    // "android", "ios" or "linux".
    static std::optional<RuntimePlatform> ParsePlatform(std::string_view name);
    static std::string_view PlatformName(RuntimePlatform p);

    static bool isPlaying();
    static void set_isPlaying(bool on);
    static bool isPaused();
    static bool isFocused();
    // Platform layer: a change calls OnApplicationPause / OnApplicationFocus on every behaviour.
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);

    // What the application calls itself (the executable sets them; these are the stand-in's).
    static const std::string& productName();
    static const std::string& identifier();
    static const std::string& version();
    static const std::string& companyName();
    static void SetIdentity(std::string productName, std::string identifier, std::string version,
                            std::string companyName);

    // Frames per second the executable paces to; -1 is the platform default.
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool runInBackground();
    static void set_runInBackground(bool on);

    // Asks the executable to stop after this frame.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    // A stop asked for by a signal (SIGTERM, SIGINT): async-signal-safe to set, read by long drains
    // so that they end their frame early.
    static void SignalStop();
    static bool stopSignalled();
    static int exitCode();

    // Opening a URL is the platform layer's; the last request is kept for tests.
    static void OpenURL(std::string url);
    static void SetOpenURLHandler(std::function<void(const std::string&)> handler);
    static const std::string& lastOpenedURL();

    // The deep link that launched the application ("" for none); ActivateDeepLink is the
    // platform's report of a link that launches or activates it, on the main thread, and calls
    // the handlers (set on by the attribution component).
    static const std::string& absoluteURL();
    static void ActivateDeepLink(std::string url);
    static std::uint64_t AddDeepLinkActivatedHandler(std::function<void(const std::string&)> handler);
    static void RemoveDeepLinkActivatedHandler(std::uint64_t id);

    static void ResetForTests();
};

}  // namespace engine
