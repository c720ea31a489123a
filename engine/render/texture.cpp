#include "engine/render/texture.h"

namespace engine {
namespace {
// Never destroyed: textures held by other statics die at exit, after this would have.
std::function<void(int)>& GoneListener() {
    static auto* listener = new std::function<void(int)>();
    return *listener;
}
}  // namespace

Texture::~Texture() {
    if (GoneListener()) GoneListener()(GetInstanceID());
}

void Texture::SetGoneListener(std::function<void(int)> listener) { GoneListener() = std::move(listener); }

}  // namespace engine
