#include "ui/guide_layer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace hall {

using engine::Vector2;
using engine::Vector3;

void GuideLayer::Awake() {
    auto* image = gameObject()->GetComponent<engine::ui::Image>();
    if (!image) return;
    m_guideMaterial = image->material()->Clone();
    image->set_material(m_guideMaterial);
}

void GuideLayer::SetFloat(const char* name, float v) {
    if (!m_guideMaterial) return;
    m_guideMaterial->SetFloat(name, v);
    // Where the image's rect lies in its local space, for the shader to place the hole.
    if (auto* rt = engine::ui::AsRect(transform())) {
        const auto r = rt->rect();
        m_guideMaterial->SetVector("_LocalRect", {r.x, r.y, r.width, r.height});
    }
}

Vector2 GuideLayer::ToLocal(float x, float y) const {
    const Vector3 p = transform()->InverseTransformPoint({x, y, 0});
    return {p.x, p.y};
}

void GuideLayer::SetCenter(float x, float y) {
    centerPos = ToLocal(x, y);
    centerX = centerPos.x;
    centerY = centerPos.y;
    SetFloat("_CenterX", centerX);
    SetFloat("_CenterY", centerY);
}

void GuideLayer::SetCircleShape(float x, float y, float r) {
    shape_ = kCircle;
    SetFloat("_RoundMode", 0);
    SetFloat("_Radius", r);
    radius = r;
    SetCenter(x, y);
}

void GuideLayer::SetRectangleShape(float x, float y, float w, float h, float r) {
    shape_ = kRectangle;
    SetFloat("_RoundMode", 1);
    SetFloat("_Width", w);
    SetFloat("_Height", h);
    SetFloat("_Radius", r);
    width = w;
    height = h;
    SetCenter(x, y);
}

void GuideLayer::SetMultiCircle(float x, float y, float r, float x2, float y2, float r2, float x3, float y3, float r3) {
    shape_ = kMultiCircle;
    SetFloat("_RoundMode", 2);
    const struct {
        float x, y, r;
        const char *cx, *cy, *radius;
    } circles[3] = {{x, y, r, "_CenterX", "_CenterY", "_Radius"},
                    {x2, y2, r2, "_CenterX2", "_CenterY2", "_Radius2"},
                    {x3, y3, r3, "_CenterX3", "_CenterY3", "_Radius3"}};
    for (const auto& c : circles) {
        centerPos = ToLocal(c.x, c.y);
        SetFloat(c.radius, c.r);
        SetFloat(c.cx, centerPos.x);
        SetFloat(c.cy, centerPos.y);
    }
}

void GuideLayer::Reset() {
    for (const char* name : {"_CenterX", "_CenterY", "_Radius", "_Width", "_Height"}) SetFloat(name, 0);
    shape_ = kNone;
}

bool GuideLayer::IsRaycastLocationValid(Vector2 sp, engine::Camera* eventCamera) const {
    Vector3 world{sp.x, sp.y, 0};
    if (eventCamera) world = eventCamera->ScreenToWorldPoint(world);
    const Vector3 p = transform()->InverseTransformPoint(world);
    switch (shape_) {
        case kRectangle: return !(std::fabs(p.x - centerX) <= width / 2 && std::fabs(p.y - centerY) <= height / 2);
        case kCircle: {
            const float dx = p.x - centerPos.x, dy = p.y - centerPos.y;
            return std::sqrt(dx * dx + dy * dy) >= radius;
        }
        default: return true;
    }
}

}  // namespace hall
