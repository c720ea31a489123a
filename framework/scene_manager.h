#pragma once
// Scene switching for scripts: at once or asynchronously, with the script called back one frame
// after the new scene is in place. Routines run on Main.
#include <functional>
#include <string>

namespace HallFramework {

class TALMOREX_SceneManager {
public:
    static std::string _curSceneName;

    // Throws when Main does not exist; an unknown scene is the engine's to report.
    static void ChangeScene(const std::string& sceneName, bool isAsync, std::function<void()> callback);
    static std::string GetCurSceneName();
    static void ResetForTests() { _curSceneName.clear(); }
};

}  // namespace HallFramework
