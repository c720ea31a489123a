#pragma once
// A directional light: the frame renderer lights simply-lit meshes with the first enabled one
// (shining along its object's forward axis), or from over the viewer's shoulder when none.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light final : public Behaviour {
public:
    ~Light() override;
    LightType type() const { return type_; }
    void set_type(LightType t) { type_ = t; }
    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void set_intensity(float i) { intensity_ = i; }

    void OnEnable() override;
    void OnDisable() override;
    // Enabled lights in creation order.
    static const std::vector<Light*>& enabledLights();

private:
    LightType type_ = LightType::Directional;
    Color color_{1, 1, 1, 1};
    float intensity_ = 1.0f;
};

}  // namespace engine
