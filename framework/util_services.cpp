/*
 * Forwards helper calls to the engine, the platform and the script runtime, the latter two reached
 * through Services(). CaptureScreenShot is the one call here that finishes later, in a callback.
 */
#include <stdexcept>

#include "engine/assets/image_encode.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/device/handheld.h"
#include "engine/device/player_prefs.h"
#include "engine/render/screen_capture.h"
#include "framework/host_services.h"
#include "framework/util.h"

namespace HallFramework {

void Util::Vibrate() { engine::Handheld::Vibrate(); }

void Util::CopyToClipboard(const std::string& input) { Services().platform.copyToClipboard(input); }

void Util::GetUploadedImage() {}
// The next drawn frame goes to "<userPath>ScreenShot.png"; the callback runs once it is written.
void Util::CaptureScreenShot(const std::function<void()>& callback) {
    const std::string path = userPath() + "ScreenShot.png";
    // The path and callback are captured by value because the lambda can run after this function
    // has returned. The callback is skipped when the file cannot be written or no capture was
    // queued, so callers must not rely on it.
    bool queued = engine::ScreenCapture::CaptureNextFrame([path, callback](const engine::CapturedFrame& frame) {
        if (!engine::WritePngFile(path, frame.width, frame.height, frame.pixels)) {
            LogError("CaptureScreenShot: cannot write " + path);
            return;
        }
        if (callback) callback();
    });
    if (!queued) LogError("CaptureScreenShot: nothing is drawn in this run, so there is no picture to take");
}

std::optional<std::vector<std::any>> Util::CallMethod(const std::string& module, const std::string& func,
                                                      const std::vector<std::any>& args) {
    // Scripts are addressed by one dotted name: "Game" and "Start" become "Game.Start".
    return Services().scripts.callFunction(module + "." + func, args);
}

void Util::ClearMemory() {
    // Host memory is released as owners drop it; there is no collector to run on this side.
    Services().scripts.collectGarbage();
    UnloadUnusedAssets();
}

void Util::UnloadUnusedAssets() { Services().loader.unloadUnusedAssets(); }

bool Util::UObjectDestroyed(const engine::Object* obj) { return !engine::IsAlive(obj); }

void Util::ClearChild(engine::Transform* go, bool flag) {
    if (!engine::IsAlive(go)) return;
    // Counting down keeps the remaining indices valid when a child leaves the list at once;
    // counting up would skip children.
    for (int i = go->childCount() - 1; i >= 0; --i) {
        engine::Object* child = go->GetChild(i)->gameObject();
        if (flag)
            engine::Object::DestroyImmediate(child);
        else
            engine::Object::Destroy(child);
    }
}

void Util::SaveToPrefs(const std::string& key, const std::string& data) { engine::PlayerPrefs::SetString(key, data); }

// A missing key and a stored empty text look the same to the caller.
std::string Util::GetFromPrefs(const std::string& key) { return engine::PlayerPrefs::GetString(key, ""); }

}  // namespace HallFramework
