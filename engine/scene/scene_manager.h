#pragma once
// Scenes by name. A scene is the file "<name>.scene.json" in one of the scene folders (the install
// folder and the package folder by default). A single load replaces every scene object except
// those marked to survive scene loads; an additive load adds its objects beside them. Loads take
// effect at the start of the next frame; an asynchronous one reports progress, holds at 0.9 while
// its activation is not allowed, and completes in the frame it is built.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/delegate.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

struct Scene {
    std::string name;
    std::string path;
    int handle = 0;  // 0: no scene
    bool isLoaded = false;
    bool IsValid() const { return handle != 0; }
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

class SceneManager {
public:
    static void AddSceneFolder(const std::filesystem::path& folder);
    // The file the name stands for; empty when no folder has it.
    static std::filesystem::path FindSceneFile(const std::string& name);

    // An unknown name is logged as an error and loads nothing (the asynchronous form answers none).
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys an additively loaded scene's objects; false when it is not loaded.
    static bool UnloadScene(const std::string& name);

    static Scene GetActiveScene();
    static int sceneCount();

    static Delegate<void(Scene, LoadSceneMode)> sceneLoaded;
    static Delegate<void(Scene)> sceneUnloaded;

    // The scene the executable loaded itself (the first scene) becomes the active one.
    static void AdoptLoadedScene(const std::string& name, const std::string& path);
    static void ResetForTests();
};

}  // namespace engine
