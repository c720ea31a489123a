#pragma once
// Scene and template files name assets as {archive, asset}; this finds them through the
// resource registry (with its module fallbacks) and names registry assets when saving.
#include "engine/data/scene_format.h"

namespace HallFramework {

class RegistryAssetResolver : public engine::AssetResolver {
public:
    engine::Ref<engine::Object> Resolve(const engine::AssetRef& ref) override;
    std::optional<engine::AssetRef> Identify(const engine::Object& obj) const override;

    static RegistryAssetResolver& Instance();
};

}  // namespace HallFramework
