#pragma once
// ParticleSystemRenderer: draws the particles of the ParticleSystem on its object as textured
// quads facing the camera, in the material's main texture (the built-in transparent unlit material
// unless one is set, so the material's "_TintColor" fades every particle). Each particle's colour
// is its start colour times the colour over its lifetime; its size its start size times the size
// over its lifetime, both scaled as the system's scaling mode says.
#include "engine/render/renderer.h"

namespace engine {

enum class ParticleSystemSortMode { None = 0, Distance = 1, OldestInFront = 2, YoungestInFront = 3 };

class ParticleSystemRenderer final : public BillboardRenderer {
public:
    ParticleSystemRenderer();

    // None draws in emission order (the oldest first); Distance the farthest first.
    ParticleSystemSortMode sortMode() const { return sortMode_; }
    void set_sortMode(ParticleSystemSortMode mode) { sortMode_ = mode; }

    void AppendQuads(const Camera& camera, std::vector<DrawVertex>& out) const override;

    // The built-in material a new renderer starts with (scene data leaves it out).
    static const std::shared_ptr<Material>& DefaultMaterial();

private:
    ParticleSystemSortMode sortMode_ = ParticleSystemSortMode::None;
};

}  // namespace engine
