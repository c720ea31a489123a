#pragma once
// The first scene, "first.scene.json" in the install folder: Launch, the inactive Main object, the
// loader side's object carrying the platform bridge (the activity addresses its answers to it),
// the splash picture and the splash background.
#include <string>

namespace app {

inline constexpr const char* kFirstSceneFile = "first.scene.json";

// Throws engine::SceneFormatError (naming the file and field) when the scene is missing or malformed.
void LoadFirstScene(const std::string& installFolder);

}  // namespace app
