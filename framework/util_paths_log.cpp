/*
 * Works out the host's folders once and caches them, and writes log lines through the engine. The
 * path accessors go through paths(), which fills the cache under a mutex on first use. Log lines
 * get their tick and tag from Line, and hasLog silences every level at once.
 */
#include <chrono>
#include <mutex>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "framework/util.h"

namespace HallFramework {
namespace {

struct Paths {
    std::string dataPath, wwwPath, userPath, logPath;
};

std::string Root() {
    std::string root = engine::Application::persistentDataPath();
    if (root.empty() || root.back() != '/') root += "/";
    return root;
}

// With the root "/data/app" this gives "/data/app/Data/", "/data/app/UserData/" and
// "/data/app/outLog.txt". Folders end in a slash, so callers append names directly.
Paths Compute() {
    Paths p;
    std::string root = Root();
    p.dataPath = root + "Data/";
    p.userPath = root + "UserData/";
    p.logPath = root + "outLog.txt";
    std::string assets = engine::Application::streamingAssetsPath() + "/";
    if (engine::Application::platform() == engine::RuntimePlatform::Android) {
        p.wwwPath = assets;
    } else if (!assets.empty() && assets.front() == '/') {
        p.wwwPath = "file://" + assets;  // an absolute path already brings the third slash
    } else {
        p.wwwPath = "file:///" + assets;
    }
    return p;
}

// Guards the g_paths pointer, not the strings behind it.
std::mutex g_pathsMutex;
Paths* g_paths = nullptr;

const Paths& paths() {
    std::lock_guard lock(g_pathsMutex);
    if (!g_paths) g_paths = new Paths(Compute());
    return *g_paths;
}

std::string Line(const char* tag, const std::string& str) { return std::to_string(Util::Tick()) + tag + str; }

}  // namespace

bool Util::hasLog = true;

const std::string& Util::dataPath() { return paths().dataPath; }
const std::string& Util::wwwPath() { return paths().wwwPath; }
const std::string& Util::userPath() { return paths().userPath; }
const std::string& Util::logPath() { return paths().logPath; }

// Deletes the old strings, so a reference obtained earlier from dataPath() or its siblings must
// not be used afterwards.
void Util::RecomputePaths() {
    std::lock_guard lock(g_pathsMutex);
    delete g_paths;
    g_paths = new Paths(Compute());
}

std::int64_t Util::Tick() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // Counts in steps of 10 ms and starts over every 100 seconds: 123456789 ms gives 5678. It
    // suits comparing nearby lines, not dating them.
    return (ms / 10) % 10000;
}

void Util::Log(const std::string& str) {
    if (hasLog) engine::Debug::Log(Line("\t[Log]", str));
}

void Util::LogWarning(const std::string& str) {
    if (hasLog) engine::Debug::LogWarning(Line("\t[Warn]", str));
}

void Util::LogError(const std::string& str) {
    // Error level only in the editor; a device build logs it as information.
    if (hasLog) engine::Debug::Log(Line("\t[Error]", str));
}

void Util::LogException(const std::exception& e) {
    try {
        // When another exception is nested inside, its message is logged in place of the outer
        // one, one level deep. If the inner one is not a std::exception, the outer message is
        // used.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        LogError(inner.what());
        return;
    } catch (...) {}
    LogError(e.what());
}

bool Util::CheckEnvironment() { return true; }
int Util::CheckRuntimeFile() { return 0; }

std::string Util::GetPlatform() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: return "ANDROID";
        case engine::RuntimePlatform::IPhonePlayer: return "IOS";
        case engine::RuntimePlatform::LinuxPlayer: return "UNKNOWN";
    }
    return "UNKNOWN";
}

}  // namespace HallFramework
