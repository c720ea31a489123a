#pragma once
// GuideLayer: a tutorial mask drawn by the image on its object. Its material cuts a circle,
// rounded-rectangle or three-circle hole; touches inside a circle or rectangle hole pass through
// to what lies below, everywhere else the mask catches them.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {
class Material;
}

namespace hall {

class GuideLayer : public engine::Behaviour, public engine::ui::ICanvasRaycastFilter {
public:
    // Shapes.
    static constexpr int kNone = -1, kCircle = 0, kRectangle = 1, kMultiCircle = 2;

    void Awake() override;

    // World point (x, y, 0) as the hole's centre.
    void SetCenter(float x, float y);
    void SetCircleShape(float x, float y, float r);
    // w x h around (x, y) with corner radius r (drawn, not hit-tested).
    void SetRectangleShape(float x, float y, float w, float h, float r);
    void SetMultiCircle(float x, float y, float r, float x2, float y2, float r2, float x3, float y3, float r3);
    void Reset();

    // A null camera (an overlay canvas) takes the screen point as the world point.
    bool IsRaycastLocationValid(engine::Vector2 sp, engine::Camera* eventCamera) const override;

    int shape() const { return shape_; }
    engine::Material* material() const { return m_guideMaterial.get(); }

private:
    // The image's own copy of its material, so a mask never changes a material other images share.
    std::shared_ptr<engine::Material> m_guideMaterial;
    engine::Vector2 centerPos;
    float radius = 0, centerX = 0, centerY = 0, width = 0, height = 0;
    int shape_ = kNone;

    engine::Vector2 ToLocal(float x, float y) const;
    void SetFloat(const char* name, float v);
};

}  // namespace hall
