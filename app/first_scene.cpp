#include "app/first_scene.h"

#include <filesystem>

#include "engine/data/scene_io.h"

namespace app {

void LoadFirstScene(const std::string& installFolder) {
    engine::LoadScene(std::filesystem::path(installFolder) / kFirstSceneFile);
}

}  // namespace app
