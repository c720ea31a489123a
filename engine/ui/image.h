#pragma once
// Image: draws a sprite (or a plain colour without one) stretched over its rect, nine-sliced by
// the sprite's border, or partly filled along a bar or an arc.
#include <memory>

#include "engine/ui/layout_element.h"
#include "engine/ui/maskable_graphic.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Image : public MaskableGraphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins per method (the `fillOrigin` integer).
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> s);
    // Drawn instead of `sprite` while set (transitions swap it).
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void set_overrideSprite(std::shared_ptr<Sprite> s);

    Type type() const { return type_; }
    void set_type(Type t);
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool on);
    bool fillCenter() const { return fillCenter_; }
    void set_fillCenter(bool on);
    FillMethod fillMethod() const { return fillMethod_; }
    // Changing the method resets the origin to 0.
    void set_fillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void set_fillAmount(float a);
    bool fillClockwise() const { return fillClockwise_; }
    void set_fillClockwise(bool on);
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int origin);

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    bool hasBorder() const;

    Texture* mainTexture() const override;
    // The sprite's size in canvas units (anchors pulled together first).
    void SetNativeSize() override;

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    // The area drawn, after `preserveAspect`: xMin, yMin, xMax, yMax in local space.
    Vector4 DrawingDimensions(bool keepAspect) const;
    // The sprite's rect in texture coordinates: xMin, yMin, xMax, yMax.
    Vector4 OuterUV() const;
    void GenerateSimple(VertexHelper& vh) const;
    void GenerateSliced(VertexHelper& vh) const;
    void GenerateFilled(VertexHelper& vh) const;
    void AddRadial(VertexHelper& vh, const Vector4& xy, const Vector4& uv) const;

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    mutable bool warnedNoTexture_ = false;
};

}  // namespace engine::ui
