/*
 * Keeps the application-wide settings and state in one static struct that the accessors read and
 * write. Pause and focus changes go on to the current Player, while opened URLs and deep links go
 * to registered handlers. Quit only records a request and an exit code for others to poll. The
 * struct has no lock, so its users stay on one thread; the stop flag lives outside it as an atomic
 * because a signal handler may set it.
 */
#include "engine/core/application.h"

#include <atomic>
#include <map>

#include "engine/core/player.h"

namespace engine {
namespace {
struct State {
    std::string dataPath, persistentDataPath, streamingAssetsPath, temporaryCachePath;
    RuntimePlatform platform = RuntimePlatform::Android;
    bool playing = true;
    bool paused = false;
    bool focused = true;
    std::string productName = "talmorex-hall";
    std::string identifier = "com.talmorex.hall";
    std::string version = "1.0";
    std::string companyName = "Talmorex";
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool quit = false;
    int exitCode = 0;
    std::string lastUrl;
    std::function<void(const std::string&)> urlHandler;
    std::string absoluteUrl;
    std::map<std::uint64_t, std::function<void(const std::string&)>> deepLinkHandlers;
    std::uint64_t nextHandler = 1;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

// The string getters return references into the shared state: a later set changes what the caller
// sees, so copy a value that must last.
const std::string& Application::dataPath() { return S().dataPath; }
void Application::set_dataPath(std::string p) { S().dataPath = std::move(p); }
const std::string& Application::persistentDataPath() { return S().persistentDataPath; }
void Application::set_persistentDataPath(std::string p) { S().persistentDataPath = std::move(p); }
const std::string& Application::streamingAssetsPath() { return S().streamingAssetsPath; }
void Application::set_streamingAssetsPath(std::string p) { S().streamingAssetsPath = std::move(p); }
const std::string& Application::temporaryCachePath() { return S().temporaryCachePath; }
void Application::set_temporaryCachePath(std::string p) { S().temporaryCachePath = std::move(p); }

RuntimePlatform Application::platform() { return S().platform; }
void Application::set_platform(RuntimePlatform p) { S().platform = p; }
// Whatever is not Linux counts as mobile, so a platform added to the enum is mobile until this
// line says otherwise.
bool Application::isMobilePlatform() { return S().platform != RuntimePlatform::LinuxPlayer; }

// Matches exact lower case: "ios" parses, "iOS" gives nullopt.
std::optional<RuntimePlatform> Application::ParsePlatform(std::string_view name) {
    if (name == "android") return RuntimePlatform::Android;
    if (name == "ios") return RuntimePlatform::IPhonePlayer;
    if (name == "linux") return RuntimePlatform::LinuxPlayer;
    return std::nullopt;
}

std::string_view Application::PlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        case RuntimePlatform::LinuxPlayer: return "linux";
    }
    return "android";
}

bool Application::isPlaying() { return S().playing; }
void Application::set_isPlaying(bool on) { S().playing = on; }
bool Application::isPaused() { return S().paused; }
bool Application::isFocused() { return S().focused; }

void Application::SetPaused(bool paused) {
    // A repeated report ends here, so behaviours hear of changes only.
    if (S().paused == paused) return;
    // Stored before the send, so callbacks that ask isPaused() get the new value.
    S().paused = paused;
    Player::Current().SendApplicationPause(paused);
}

void Application::SetFocused(bool focused) {
    if (S().focused == focused) return;
    S().focused = focused;
    Player::Current().SendApplicationFocus(focused);
}

const std::string& Application::productName() { return S().productName; }
const std::string& Application::identifier() { return S().identifier; }
const std::string& Application::version() { return S().version; }
const std::string& Application::companyName() { return S().companyName; }
void Application::SetIdentity(std::string productName, std::string identifier, std::string version,
                              std::string companyName) {
    S().productName = std::move(productName);
    S().identifier = std::move(identifier);
    S().version = std::move(version);
    S().companyName = std::move(companyName);
}
int Application::targetFrameRate() { return S().targetFrameRate; }
// 0 and -30 both become -1 while 60 stays 60, so readers have one default value to test for.
void Application::set_targetFrameRate(int fps) { S().targetFrameRate = fps <= 0 ? -1 : fps; }
bool Application::runInBackground() { return S().runInBackground; }
void Application::set_runInBackground(bool on) { S().runInBackground = on; }

void Application::Quit(int code) {
    S().quit = true;
    S().exitCode = code;
}
bool Application::quitRequested() { return S().quit; }

namespace {
// Lock-free, so a signal handler may set it.
std::atomic<bool> g_stopSignalled{false};
// An atomic built on a lock could deadlock when the signal interrupts the lock's holder, so such a
// platform fails to build.
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

// Relaxed order suffices, since the flag publishes no other data.
void Application::SignalStop() { g_stopSignalled.store(true, std::memory_order_relaxed); }
bool Application::stopSignalled() { return g_stopSignalled.load(std::memory_order_relaxed); }
int Application::exitCode() { return S().exitCode; }

void Application::OpenURL(std::string url) {
    // Recorded first, so the handler can already read it from lastOpenedURL(), and the request is
    // kept even with no handler set.
    S().lastUrl = url;
    if (S().urlHandler) S().urlHandler(url);
}
void Application::SetOpenURLHandler(std::function<void(const std::string&)> h) { S().urlHandler = std::move(h); }
const std::string& Application::lastOpenedURL() { return S().lastUrl; }

const std::string& Application::absoluteURL() { return S().absoluteUrl; }
void Application::ActivateDeepLink(std::string url) {
    S().absoluteUrl = std::move(url);
    auto handlers = S().deepLinkHandlers;  // a handler may remove itself
    // Runs in id order, which is the order of registration. Since the loop walks the copy, a
    // handler added now waits for the next link, and one removed by an earlier handler still gets
    // this one.
    for (auto& [id, handler] : handlers) handler(S().absoluteUrl);
}
std::uint64_t Application::AddDeepLinkActivatedHandler(std::function<void(const std::string&)> handler) {
    const std::uint64_t id = S().nextHandler++;
    S().deepLinkHandlers[id] = std::move(handler);
    return id;
}
void Application::RemoveDeepLinkActivatedHandler(std::uint64_t id) { S().deepLinkHandlers.erase(id); }

void Application::ResetForTests() {
    // Also drops the handlers and restarts ids at 1, so an id from before the reset must not be
    // used afterwards.
    S() = State{};
    g_stopSignalled.store(false);
}

}  // namespace engine
