/*
 * Loads the scene file, then has SceneManager adopt the result as "first"; a load that throws
 * skips the adoption.
 */
#include "app/first_scene.h"

#include <filesystem>

#include "engine/data/scene_io.h"
#include "engine/scene/scene_manager.h"

namespace app {

void LoadFirstScene(const std::string& installFolder) {
    const auto file = std::filesystem::path(installFolder) / kFirstSceneFile;
    engine::LoadScene(file);
    engine::SceneManager::AdoptLoadedScene("first", file.string());
}

}  // namespace app
