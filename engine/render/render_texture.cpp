/*
 * Describes render textures and lends temporary ones from a process-wide pool. GetTemporary hands
 * out a raw pointer while the pool keeps ownership, ReleaseTemporary marks the entry free for the
 * next match, and CollectTemporaries drops entries idle too long. The frame number passed to the
 * last is also the clock the other two stamp entries with, so idle ages advance just when it is
 * called.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    int lastUsedFrame = 0;
};
struct Pool {
    std::vector<PoolEntry> entries;
    int frame = 0;
};
Pool& ThePool() {
    static Pool pool;
    return pool;
}
// -1 gives 0, 8 gives 16, and both 17 and 32 give 24.
int NormalizedDepth(int depth) { return depth <= 0 ? 0 : depth <= 16 ? 16 : 24; }
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(NormalizedDepth(depth)), format_(format) {}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    auto& pool = ThePool();
    // Applies the constructor's clamping before the search; otherwise a request for depth 8 would
    // not match the pooled texture it created with depth 16.
    width = std::max(width, 1);
    height = std::max(height, 1);
    depth = NormalizedDepth(depth);
    if (format == RenderTextureFormat::Default) format = RenderTextureFormat::ARGB32;
    for (auto& e : pool.entries) {
        auto& t = *e.texture;
        if (!e.inUse && t.width() == width && t.height() == height && t.depth() == depth && t.format() == format) {
            e.inUse = true;
            e.lastUsedFrame = pool.frame;
            return e.texture.get();
        }
    }
    auto texture = Create(width, height, depth, format);
    texture->set_name("TempBuffer " + std::to_string(pool.entries.size()));
    pool.entries.push_back({texture, true, pool.frame});
    return texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    auto& pool = ThePool();
    for (auto& e : pool.entries) {
        if (e.texture.get() == texture) {
            // From here the texture may be lent again or freed, so the caller must drop its
            // pointer.
            e.inUse = false;
            e.lastUsedFrame = pool.frame;
            return;
        }
    }
}

void RenderTexture::CollectTemporaries(int frame) {
    auto& pool = ThePool();
    pool.frame = frame;
    constexpr int kIdleFrames = 15;
    // A texture released in frame 100 stays through 115 and goes at 116; one still lent stays at
    // any age.
    std::erase_if(pool.entries, [&](const PoolEntry& e) { return !e.inUse && frame - e.lastUsedFrame > kIdleFrames; });
}

// Drops lent textures too, so earlier GetTemporary pointers end here, and the frame returns to 0.
void RenderTexture::ResetPoolForTests() { ThePool() = {}; }

int RenderTexture::temporaryCount() { return static_cast<int>(ThePool().entries.size()); }

}  // namespace engine
