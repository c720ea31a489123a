#pragma once
// Pixels to PNG bytes, for snapshots and screenshots.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// `pixels` bottom row first (as textures and render targets hold them); the file is top first.
// Empty when the size does not match the pixels.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels);
// Writes through a temporary and renames, so a reader never sees half a picture.
bool WritePngFile(const std::string& path, int width, int height, std::span<const Color32> pixels);

}  // namespace engine
