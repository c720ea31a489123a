#include <stdexcept>

#include "engine/device/handheld.h"
#include "engine/device/player_prefs.h"
#include "framework/host_seams.h"
#include "framework/util.h"

namespace HallFramework {

void Util::Vibrate() { engine::Handheld::Vibrate(); }

void Util::CopyToClipboard(const std::string& input) {
    if (!HostSeams::copyToClipboard) throw std::logic_error("the platform bridge is not part of this build");
    HostSeams::copyToClipboard(input);
}

void Util::GetUploadedImage() {}
void Util::CaptureScreenShot(const std::function<void()>&) {}

std::optional<std::vector<std::any>> Util::CallMethod(const std::string& module, const std::string& func,
                                                      const std::vector<std::any>& args) {
    if (!HostSeams::callScriptFunction) return std::nullopt;
    return HostSeams::callScriptFunction(module + "." + func, args);
}

void Util::ClearMemory() {
    // Host memory is released as owners drop it; there is no collector to run on this side.
    if (!HostSeams::scriptGC) throw std::logic_error("ClearMemory needs the script host");
    HostSeams::scriptGC();
    UnloadUnusedAssets();
}

void Util::UnloadUnusedAssets() {
    if (HostSeams::unloadUnusedAssets) HostSeams::unloadUnusedAssets();
}

void Util::SaveToPrefs(const std::string& key, const std::string& data) { engine::PlayerPrefs::SetString(key, data); }

std::string Util::GetFromPrefs(const std::string& key) { return engine::PlayerPrefs::GetString(key, ""); }

}  // namespace HallFramework
