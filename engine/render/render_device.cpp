/*
 * Holds the process-wide current device and checks textures against a size limit.
 */
#include "engine/render/render_device.h"

#include <set>

#include "engine/core/debug.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
// Not owned, so it has to be cleared or replaced before the device is destroyed.
RenderDevice* g_current = nullptr;
}  // namespace

RenderDevice* RenderDevice::current() { return g_current; }
void RenderDevice::SetCurrent(RenderDevice* device) { g_current = device; }

bool TextureFitsDevice(const Texture& texture, int maxSize, std::string_view instead) {
    // The limit itself still fits: with 8192, a side of 8192 passes and 8193 does not.
    if (texture.width() <= maxSize && texture.height() <= maxSize) return true;
    static std::set<int> reported;
    // insert reports true just for a new ID, which keeps a texture drawn every frame from logging
    // every frame.
    if (reported.insert(texture.GetInstanceID()).second) {
        Debug::LogError("Texture \"" + texture.name() + "\" is " + std::to_string(texture.width()) + "x" +
                        std::to_string(texture.height()) + ", over the device's limit of " + std::to_string(maxSize) +
                        " pixels a side; " + std::string(instead));
    }
    return false;
}

}  // namespace engine
