#pragma once
// The shaders of the hall's visual effects, registered under their names so materials in scene
// data can name them: "Hall/GuideLayer" (a UI mask with a circle, rounded-rectangle or
// three-circle hole in the image's local space) and "Hall/GaussBlur" (one blur pass of a
// camera image by "_BlurRadius" texels).
#include <memory>
#include <string_view>

namespace engine {
class Shader;
}

namespace hall {

inline constexpr std::string_view kGuideLayerShader = "Hall/GuideLayer";
inline constexpr std::string_view kGaussBlurShader = "Hall/GaussBlur";

// Registers both once; later calls return the same shaders.
const std::shared_ptr<engine::Shader>& GuideLayerShader();
const std::shared_ptr<engine::Shader>& GaussBlurShader();

}  // namespace hall
