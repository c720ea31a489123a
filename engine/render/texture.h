#pragma once
// The base of everything a shader can sample: CPU textures (Texture2D) and GPU targets
// (RenderTexture). Devices key their GPU copies by instance id and re-upload a texture when its
// content version moves.
#include <cstdint>
#include <functional>

#include "engine/core/object.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// Editor and scene-saving visibility. Only recorded: nothing here shows or saves scenes.
enum class HideFlags {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61
};

class Texture : public Object {
public:
    Texture() = default;
    explicit Texture(std::string name) : Object(std::move(name)) {}
    ~Texture() override;

    virtual int width() const = 0;
    virtual int height() const = 0;

    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode m) {
        filterMode_ = m;
        BumpVersion();
    }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode m) {
        wrapMode_ = m;
        BumpVersion();
    }

    HideFlags hideFlags() const { return hideFlags_; }
    void set_hideFlags(HideFlags f) { hideFlags_ = f; }

    // Moves on every change a device must see (pixels, size, sampling).
    std::uint64_t contentVersion() const { return version_; }

    // The device that caches GPU copies hears here when a texture goes away (one listener).
    static void SetGoneListener(std::function<void(int instanceId)> listener);

protected:
    void BumpVersion() { ++version_; }

private:
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    HideFlags hideFlags_ = HideFlags::None;
    std::uint64_t version_ = 1;
};

}  // namespace engine
