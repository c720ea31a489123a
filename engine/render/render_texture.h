#pragma once
// A texture the GPU draws into. Its pixels live on the device; the device creates the target on
// first use and drops it when the texture goes away. Temporary textures come from a pool keyed by
// size, depth and format, so image effects can ask for one every frame without allocating.
#include <memory>

#include "engine/render/texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Default = 7 };

class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depth = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 24,
                                                 RenderTextureFormat format = RenderTextureFormat::ARGB32) {
        return std::make_shared<RenderTexture>(width, height, depth, format);
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    // Depth buffer bits: 0 (none), 16 or 24 (24 carries a stencil too).
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    int antiAliasing() const { return antiAliasing_; }
    // Multisampling is not drawn: the count is kept for callers that read it back.
    void set_antiAliasing(int samples) { antiAliasing_ = samples < 1 ? 1 : samples; }

    // A pooled texture of that description; hand it back with ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    // Null or a texture not from the pool is ignored.
    static void ReleaseTemporary(RenderTexture* texture);
    // Frees pooled textures nobody holds that have been unused for a few frames.
    static void CollectTemporaries(int frame);
    static void ResetPoolForTests();
    static int temporaryCount();

private:
    int width_, height_, depth_;
    RenderTextureFormat format_;
    int antiAliasing_ = 1;
};

}  // namespace engine
