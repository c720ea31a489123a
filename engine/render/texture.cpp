#include "engine/render/texture.h"

namespace engine {
namespace {
std::function<void(int)>& GoneListener() {
    static std::function<void(int)> listener;
    return listener;
}
}  // namespace

Texture::~Texture() {
    if (GoneListener()) GoneListener()(GetInstanceID());
}

void Texture::SetGoneListener(std::function<void(int)> listener) { GoneListener() = std::move(listener); }

}  // namespace engine
