#pragma once
// A texture kept as a CPU pixel array. Rows are stored bottom first, as the engine's pixel
// accessors hand them out: pixel (x, y) with y = 0 the bottom row lives at index y * width + x.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextureFormat { RGBA32, ARGB32, RGB24 };

// An engine object, so archives can own it and references to it see its unload. Every pixel
// change moves the content version, so the device uploads a texture again only when it changed.
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int width() const override { return width_; }
    int height() const override { return height_; }
    TextureFormat format() const { return format_; }

    // Whole-texture access, bottom row first.
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    // Sizes other than width * height are refused (returns false, texture unchanged).
    bool SetPixels(std::span<const Color> pixels);
    bool SetPixels32(std::span<const Color32> pixels);

    // Coordinates outside the texture are clamped to its edge (clamp wrap mode).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);

    // Direct access for code that writes many pixels (the glyph atlas): bottom row first, the
    // format's channel rules are not applied. Call Apply() after writing.
    std::span<Color32> pixelData() { return pixels_; }
    std::span<const Color32> pixelData() const { return pixels_; }
    // New size, every pixel transparent black (what a growing atlas starts from).
    void Reinitialize(int width, int height);

    // Marks pending pixel changes for upload; the device copies the texture at its next draw.
    void Apply() { BumpVersion(); }
    // GPU compression is not modelled: the request is recorded and the pixels stay as they are.
    void Compress(bool highQuality) {
        compressed_ = true;
        highQualityCompression_ = highQuality;
    }
    bool compressed() const { return compressed_; }
    bool highQualityCompression() const { return highQualityCompression_; }

private:
    std::size_t IndexOf(int x, int y) const;
    // Drops channels the format cannot hold, so reads give what the format stores.
    Color32 Store(Color32 c) const;

    int width_;
    int height_;
    TextureFormat format_;
    std::vector<Color32> pixels_;
    bool compressed_ = false;
    bool highQualityCompression_ = false;
};

}  // namespace engine
