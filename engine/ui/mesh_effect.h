#pragma once
// Mesh effects: components that rewrite their object's graphic mesh after it is built.
#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace engine::ui {

class Graphic;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Enabling, disabling or changing an effect rebuilds its graphic's mesh.
class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
public:
    // The graphic on the same object, or null.
    Graphic* graphic() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void SetGraphicDirty() const;
};

// Draws a copy of the mesh behind it, offset and tinted.
class Shadow : public BaseMeshEffect {
public:
    const Color& effectColor() const { return effectColor_; }
    void set_effectColor(const Color& c);
    Vector2 effectDistance() const { return effectDistance_; }
    // Each axis is limited to +-600.
    void set_effectDistance(Vector2 d);
    // The copy's alpha is multiplied by the graphic's vertex alpha.
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void set_useGraphicAlpha(bool on);

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Appends a shadow copy of verts[start, end) offset by (x, y) and moves the copied range
    // in front of the originals, so the originals draw on top.
    void ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const;

private:
    Color effectColor_{0, 0, 0, 0.5f};
    Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

// Four shadows, one per diagonal.
class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine::ui
