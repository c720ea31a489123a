/*
 * Builds the mesh of a sprite image and picks the texture it is drawn with. Setters ignore
 * unchanged values and otherwise mark the graphic dirty; the rebuild then enters OnPopulateMesh,
 * which chooses a generator by image type. The generators take an area in local space and a
 * matching area in texture coordinates, and cut both in the same proportion, so a partial fill
 * reveals the picture instead of squeezing it. The sprite read throughout is the override when one
 * is set.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/assets/asset_types.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// One axis-aligned quad: bottom-left, top-left, top-right, bottom-right.
void AddQuad(VertexHelper& vh, Vector2 p0, Vector2 p1, Color32 c, Vector2 uv0, Vector2 uv1) {
    // Indices are relative to the vertices already present, so several quads can share one helper.
    int start = vh.currentVertCount();
    vh.AddVert({p0.x, p0.y, 0}, c, {uv0.x, uv0.y, 0, 0});
    vh.AddVert({p0.x, p1.y, 0}, c, {uv0.x, uv1.y, 0, 0});
    vh.AddVert({p1.x, p1.y, 0}, c, {uv1.x, uv1.y, 0, 0});
    vh.AddVert({p1.x, p0.y, 0}, c, {uv1.x, uv0.y, 0, 0});
    // The two triangles share the diagonal from bottom-left to top-right and wind the same way,
    // clockwise.
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

struct Dir {
    float x, y;
};
// A quarter turn: up (0, 1) becomes right (1, 0), and the counter-clockwise twin turns it to left
// (-1, 0).
Dir Clockwise(Dir d) { return {d.y, -d.x}; }
Dir CounterClockwise(Dir d) { return {-d.y, d.x}; }
constexpr Dir kRight{1, 0}, kUp{0, 1}, kLeft{-1, 0}, kDown{0, -1};

// Distance from `c` to the unit square's edge along an axis direction.
float Reach(Vector2 c, Dir d) {
    // From the middle of the bottom edge (0.5, 0) the reach is 1 up, 0.5 to either side and 0
    // down.
    if (d.x > 0) return 1 - c.x;
    if (d.x < 0) return c.x;
    if (d.y > 0) return 1 - c.y;
    return c.y;
}

}  // namespace

// A new sprite can change texture, size and mesh together, so everything is marked dirty. Clearing
// the warning flag lets the new sprite report a missing texture of its own.
void Image::set_sprite(std::shared_ptr<Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    warnedNoTexture_ = false;
    SetAllDirty();
}

void Image::set_overrideSprite(std::shared_ptr<Sprite> s) {
    if (s == overrideSprite_) return;
    overrideSprite_ = std::move(s);
    warnedNoTexture_ = false;
    SetAllDirty();
}

void Image::set_type(Type t) {
    if (t == type_) return;
    type_ = t;
    SetVerticesDirty();
}

void Image::set_preserveAspect(bool on) {
    if (on == preserveAspect_) return;
    preserveAspect_ = on;
    SetVerticesDirty();
}

void Image::set_fillCenter(bool on) {
    if (on == fillCenter_) return;
    fillCenter_ = on;
    SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod m) {
    if (m == fillMethod_) return;
    fillMethod_ = m;
    // The origin is a plain integer whose meaning depends on the method, so an old value would
    // name a different side. Set the method first and the origin after it.
    fillOrigin_ = 0;
    SetVerticesDirty();
}

void Image::set_fillAmount(float a) {
    // Clamping comes before the comparison, so setting 1.5 on a full image causes no rebuild.
    a = Mathf::Clamp01(a);
    if (a == fillAmount_) return;
    fillAmount_ = a;
    SetVerticesDirty();
}

void Image::set_fillClockwise(bool on) {
    if (on == fillClockwise_) return;
    fillClockwise_ = on;
    SetVerticesDirty();
}

void Image::set_fillOrigin(int origin) {
    if (origin == fillOrigin_) return;
    // Stored without a range check: the bar fills treat anything but 1 as left or bottom, and the
    // radial fills wrap it into 0 to 3.
    fillOrigin_ = origin;
    SetVerticesDirty();
}

// Divides the sprite's density by the canvas's reference, with 100 standing in for either when
// absent. A sprite of 200 on a canvas of 100 gives 2, so 64 sprite pixels cover 32 canvas units.
float Image::pixelsPerUnit() const {
    float spritePpu = overrideSprite() ? overrideSprite()->pixelsPerUnit() : 100.0f;
    float ref = 100.0f;
    if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit();
    return ref > 0 ? spritePpu / ref : spritePpu / 100.0f;
}

bool Image::hasBorder() const {
    const auto& s = overrideSprite();
    if (!s) return false;
    const Vector4& b = s->border();
    return b.x != 0 || b.y != 0 || b.z != 0 || b.w != 0;
}

Texture* Image::mainTexture() const {
    const auto& s = overrideSprite();
    if (!s) {
        // Without a sprite the material's own texture is preferred to plain white.
        Material* m = material();
        if (m && m->mainTexture()) return m->mainTexture().get();
        return whiteTexture();
    }
    if (Texture2D* t = s->texture()) return t;
    // The texture is asked for repeatedly, so the warning is given once per sprite assignment.
    if (!warnedNoTexture_) {
        warnedNoTexture_ = true;
        Debug::LogWarning("Image '" + name() + "': sprite '" + s->name() + "' has no texture; drawing white");
    }
    return whiteTexture();
}

void Image::SetNativeSize() {
    const auto& s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    float ppu = pixelsPerUnit();
    // With both anchors at one point the size delta is the size itself; a 128 by 64 sprite at 2
    // pixels per unit becomes 64 by 32.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({s->rect().width / ppu, s->rect().height / ppu});
    SetAllDirty();
}

float Image::preferredWidth() const {
    const auto& s = overrideSprite();
    return s ? s->rect().width / pixelsPerUnit() : 0;
}

float Image::preferredHeight() const {
    const auto& s = overrideSprite();
    return s ? s->rect().height / pixelsPerUnit() : 0;
}

// A sprite at (64, 0) sized 64 by 32 in a 256 by 128 texture gives {0.25, 0, 0.5, 0.25}. Without a
// usable texture the full 0 to 1 range is returned, which also avoids dividing by zero.
Vector4 Image::OuterUV() const {
    const auto& s = overrideSprite();
    Texture2D* t = s ? s->texture() : nullptr;
    if (!t || t->width() <= 0 || t->height() <= 0) return {0, 0, 1, 1};
    const Rect& r = s->rect();
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    return {r.xMin() / w, r.yMin() / h, r.xMax() / w, r.yMax() / h};
}

Vector4 Image::DrawingDimensions(bool keepAspect) const {
    Rect r = GetPixelAdjustedRect();
    const auto& s = overrideSprite();
    // Both sizes must be positive, since the ratios below divide by them.
    if (keepAspect && s && s->rect().width > 0 && s->rect().height > 0 && r.width > 0 && r.height > 0) {
        float spriteRatio = s->rect().width / s->rect().height;
        float rectRatio = r.width / r.height;
        Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2{0.5f, 0.5f};
        // Shrink the longer side and keep the pivot where it was.
        if (spriteRatio > rectRatio) {
            float old = r.height;
            r.height = r.width / spriteRatio;
            // A 2:1 sprite in a 100 by 100 rect is drawn 50 high; with the pivot at 0.5 it moves
            // up by 25 and ends up centred, while pivot 0 leaves it at the bottom.
            r.y += (old - r.height) * pivot.y;
        } else {
            float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    // Without a sprite the plain rect is drawn, and image type and fill amount have no effect.
    if (!overrideSprite()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (type_) {
        case Type::Simple: GenerateSimple(vh); break;
        case Type::Sliced:
        case Type::Tiled: GenerateSliced(vh); break;
        case Type::Filled: GenerateFilled(vh); break;
    }
}

void Image::GenerateSimple(VertexHelper& vh) const {
    Vector4 v = DrawingDimensions(preserveAspect_);
    Vector4 uv = OuterUV();
    AddQuad(vh, {v.x, v.y}, {v.z, v.w}, Color32::FromColor(color()), {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSliced(VertexHelper& vh) const {
    // Without a border there is nothing to slice. This is also the one route here on which
    // preserveAspect counts; the sliced grid fills the whole rect.
    if (!hasBorder()) {
        GenerateSimple(vh);
        return;
    }
    const Sprite& s = *overrideSprite();
    Vector4 outer = OuterUV();
    Vector4 border = s.border();  // left, bottom, right, top in sprite pixels
    // Stays equal to the outer area when there is no texture to measure the border against.
    Vector4 inner = outer;
    if (Texture2D* t = s.texture(); t && t->width() > 0 && t->height() > 0) {
        float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
        inner = {(s.rect().xMin() + border.x) / w, (s.rect().yMin() + border.y) / h, (s.rect().xMax() - border.z) / w,
                 (s.rect().yMax() - border.w) / h};
    }
    Rect r = GetPixelAdjustedRect();
    float ppu = pixelsPerUnit();
    // Borders are converted to canvas units, so corners keep their size while the rect grows.
    Vector4 b{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu};
    // Borders wider than the rect shrink together, so the edges meet instead of overlapping.
    float bw = b.x + b.z, bh = b.y + b.w;
    // Borders of 30 and 10 in a rect 20 wide scale by 0.5 to 15 and 5, which leaves the middle
    // column no width.
    if (bw > r.width && bw > 0) {
        float k = r.width / bw;
        b.x *= k;
        b.z *= k;
    }
    if (bh > r.height && bh > 0) {
        float k = r.height / bh;
        b.y *= k;
        b.w *= k;
    }
    // Four grid lines on each axis bound a grid of three by three cells, and the texture arrays
    // below use the same indices.
    float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    float us[4] = {outer.x, inner.x, inner.z, outer.z};
    float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    Color32 c = Color32::FromColor(color());
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter_ && x == 1 && y == 1) continue;
            // Cells without area are skipped, such as the edge of a side with no border or a
            // middle squeezed to nothing.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, c, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
    }
}

void Image::GenerateFilled(VertexHelper& vh) const {
    // OnPopulateMesh has already cleared the helper, so returning here leaves an empty mesh.
    if (fillAmount_ < 0.001f) return;
    Vector4 v = DrawingDimensions(preserveAspect_);
    Vector4 uv = OuterUV();
    Color32 c = Color32::FromColor(color());
    if (fillMethod_ == FillMethod::Horizontal) {
        if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) {
            // Filling from the right moves the left edge: for x from 0 to 100 and an amount of
            // 0.25 the quad starts at 75. The texture edge moves by the same share.
            v.x = v.z - (v.z - v.x) * fillAmount_;
            uv.x = uv.z - (uv.z - uv.x) * fillAmount_;
        } else {
            v.z = v.x + (v.z - v.x) * fillAmount_;
            uv.z = uv.x + (uv.z - uv.x) * fillAmount_;
        }
        AddQuad(vh, {v.x, v.y}, {v.z, v.w}, c, {uv.x, uv.y}, {uv.z, uv.w});
        return;
    }
    if (fillMethod_ == FillMethod::Vertical) {
        if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) {
            v.y = v.w - (v.w - v.y) * fillAmount_;
            uv.y = uv.w - (uv.w - uv.y) * fillAmount_;
        } else {
            v.w = v.y + (v.w - v.y) * fillAmount_;
            uv.w = uv.y + (uv.w - uv.y) * fillAmount_;
        }
        AddQuad(vh, {v.x, v.y}, {v.z, v.w}, c, {uv.x, uv.y}, {uv.z, uv.w});
        return;
    }
    // A full radial fill is the same picture as one plain quad, so the sweep is skipped.
    if (fillAmount_ >= 1) {
        AddQuad(vh, {v.x, v.y}, {v.z, v.w}, c, {uv.x, uv.y}, {uv.z, uv.w});
        return;
    }
    AddRadial(vh, v, uv);
}

// A radial fill sweeps a ray around a centre (the rect's centre, the middle of one edge, or a
// corner) from the origin side, clockwise or not. The square around the centre splits into
// axis-aligned quarters swept one after another; the angle inside each quarter is measured in
// that quarter's own unit square, so a full quarter of the amount fills a whole quarter.
void Image::AddRadial(VertexHelper& vh, const Vector4& xy, const Vector4& uv) const {
    // The double modulo also wraps negative origins: -1 becomes 3 and 5 becomes 1.
    int origin = ((fillOrigin_ % 4) + 4) % 4;
    bool cw = fillClockwise_;
    Vector2 centre;
    Dir start{};
    int quarters = 4;
    switch (fillMethod_) {
        case FillMethod::Radial90: {
            // Entries follow Origin90, from bottom-left round to bottom-right. From the
            // bottom-left corner a clockwise sweep starts upwards and ends to the right.
            static constexpr Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr Dir cwStart[4] = {kUp, kRight, kDown, kLeft};
            static constexpr Dir ccwStart[4] = {kRight, kDown, kLeft, kUp};
            centre = corners[origin];
            start = cw ? cwStart[origin] : ccwStart[origin];
            quarters = 1;
            break;
        }
        case FillMethod::Radial180: {
            static constexpr Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr Dir inward[4] = {kUp, kRight, kDown, kLeft};
            centre = edges[origin];
            // The sweep starts along the edge itself: from the bottom edge, clockwise runs left,
            // up, right, which makes two quarters.
            start = cw ? CounterClockwise(inward[origin]) : Clockwise(inward[origin]);
            quarters = 2;
            break;
        }
        default: {
            // Ordered like Origin360, where 1 is right and 3 is left, the reverse of Origin180.
            static constexpr Dir towards[4] = {kDown, kRight, kUp, kLeft};
            centre = {0.5f, 0.5f};
            start = towards[origin];
            quarters = 4;
            break;
        }
    }
    Color32 c = Color32::FromColor(color());
    // Maps points of the unit square to position and texture coordinates with the same factors, so
    // the picture stays in place under the sweep.
    auto emit = [&](const Vector2(&pts)[4]) {
        int first = vh.currentVertCount();
        for (const Vector2& p : pts)
            vh.AddVert({Lerp(xy.x, xy.z, p.x), Lerp(xy.y, xy.w, p.y), 0}, c,
                       {Lerp(uv.x, uv.z, p.x), Lerp(uv.y, uv.w, p.y), 0, 0});
        vh.AddTriangle(first, first + 1, first + 2);
        vh.AddTriangle(first + 2, first + 3, first);
    };
    Dir e = start;
    for (int q = 0; q < quarters; ++q) {
        // This quarter is swept from direction e to direction p; p then starts the next one.
        Dir p = cw ? Clockwise(e) : CounterClockwise(e);
        // An amount of 0.6 over four quarters is 2.4, so successive quarters get 1, 1, 0.4 and 0,
        // and the loop stops at the last.
        float f = Mathf::Clamp01(fillAmount_ * static_cast<float>(quarters) - static_cast<float>(q));
        if (f < 0.001f) break;
        // E and P run from the centre to the square's edges, so (a, b) in `at` are coordinates
        // within this quarter, each from 0 to 1.
        Vector2 E{e.x * Reach(centre, e), e.y * Reach(centre, e)};
        Vector2 P{p.x * Reach(centre, p), p.y * Reach(centre, p)};
        auto at = [&](float a, float b) { return centre + E * a + P * b; };
        if (f >= 1) {
            const Vector2 pts[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
            emit(pts);
        } else {
            // The full quarter is handled above because the tangent has no finite value at 90
            // degrees. Half a quarter gives 45 degrees and t = 1, exactly the far corner.
            float t = std::tan(f * 90.0f * Mathf::Deg2Rad);
            if (t <= 1) {
                // Up to the corner the shape is a triangle. Its last point is given twice to fit
                // the four-point emit, which makes the second triangle empty.
                const Vector2 pts[4] = {at(0, 0), at(1, 0), at(1, t), at(1, t)};
                emit(pts);
            } else {
                // Past the corner the ray leaves through the other edge: at 60 degrees t is about
                // 1.73, so it ends at 0.58 along that edge.
                const Vector2 pts[4] = {at(0, 0), at(1, 0), at(1, 1), at(1 / t, 1)};
                emit(pts);
            }
        }
        e = p;
    }
}

}  // namespace engine::ui
