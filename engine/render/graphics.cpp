/*
 * Forwards a blit to whichever device is current when called, and keeps no state.
 */
#include "engine/render/graphics.h"

#include "engine/render/render_device.h"

namespace engine {

void Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* material) {
    if (auto* device = RenderDevice::current()) device->Blit(source, dest, material);
}

}  // namespace engine
