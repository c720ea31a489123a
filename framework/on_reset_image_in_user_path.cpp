/*
 * Start checks the target and the file name, reads and decodes the file, then gives the target the
 * texture and the picture's pixel size; the register function publishes the type and its fields by
 * name.
 */
#include "framework/on_reset_image_in_user_path.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/image_decode.h"
#include "engine/core/type_registry.h"
#include "engine/render/texture2d.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/util.h"

namespace HallFramework {

void OnResetImageInUserPath::Start() {
    engine::GameObject* target = Target.get();
    // A file name inside the user folder, not a path out of it.
    const std::filesystem::path name(ImageName);
    // "loading.jpg" passes; "pics/loading.jpg" and "/loading.jpg" have a parent path and stop
    // here.
    if (!target || name.empty() || name.has_parent_path() || name == "..") return;
    const std::string path = Util::userPath() + ImageName;
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const engine::DecodedImage image = engine::DecodeImage(bytes);
    auto texture = std::make_shared<engine::Texture2D>(image.width, image.height);
    texture->set_name(ImageName);
    texture->SetPixels32(image.pixels);
    // Each component is optional: a target without a raw image is still resized.
    if (auto* raw = target->GetComponent<engine::ui::RawImage>()) raw->set_texture(texture);
    if (auto* rect = target->GetComponent<engine::ui::RectTransform>())
        rect->set_sizeDelta({static_cast<float>(image.width), static_cast<float>(image.height)});
}

void RegisterOnResetImageInUserPathType() {
    engine::TypeRegistry::Instance()
        .Register<OnResetImageInUserPath>("OnResetImageInUserPath")
        .base<engine::Behaviour>()
        .field("Target", &OnResetImageInUserPath::Target)
        .field("ImageName", &OnResetImageInUserPath::ImageName);
}

}  // namespace HallFramework
