#pragma once
// Shows a picture from the user folder (a downloaded loading picture, say) in a raw image when it
// first runs; without the file the picture stays as it was.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace HallFramework {

class OnResetImageInUserPath : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Target;
    std::string ImageName = "loading.jpg";
    void Start() override;
};

void RegisterOnResetImageInUserPathType();

}  // namespace HallFramework
