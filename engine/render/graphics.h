#pragma once
// Immediate drawing through the current device, for image effects and tools.
namespace engine {

class Material;
class RenderTexture;
class Texture;

class Graphics {
public:
    // Draws `source` over all of `dest` (null: the frame buffer) through `material` (null: a
    // copy). Nothing happens without a device.
    static void Blit(const Texture* source, RenderTexture* dest, const Material* material = nullptr);
};

}  // namespace engine
