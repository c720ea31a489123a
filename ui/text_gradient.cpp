/*
 * Takes the glyph quads out of the mesh, rebuilds each one as a row of coloured bands and puts the
 * result back. The key count decides the shape: one key tints the quad as it is, and each key
 * between the first and last adds a cut. New corners come from interpolating whole vertices, so
 * texture coordinates follow the cut and the glyph keeps its look.
 */
#include "ui/text_gradient.h"

#include <algorithm>

namespace hall {

using engine::Color;
using engine::Color32;
using engine::ui::UIVertex;

namespace {

engine::Vector4 LerpXY(const engine::Vector4& a, const engine::Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0, 0};
}

// Byte colours interpolated channel by channel, truncating.
Color32 Lerp32(Color32 a, Color32 b, float t) {
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace

Color32 TextGradient::Multiply(Color32 a, Color32 b) {
    auto ch = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y) >> 8); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

UIVertex TextGradient::multiplyColor(UIVertex vertex, const Color& color) const {
    // Without multiplying, the key's colour replaces the vertex colour entirely, the text's own
    // alpha included.
    const Color32 c = Color32::FromColor(color);
    vertex.color = isMultiplyTextColor ? Multiply(vertex.color, c) : c;
    return vertex;
}

UIVertex TextGradient::CreateVertexByTime(const UIVertex& s, const UIVertex& e, float time) const {
    const float t = std::clamp(time, 0.0f, 1.0f);
    UIVertex v;
    v.position = engine::Vector3::Lerp(s.position, e.position, t);
    v.normal = engine::Vector3::Lerp(s.normal, e.normal, t);
    v.tangent = {s.tangent.x + (e.tangent.x - s.tangent.x) * t, s.tangent.y + (e.tangent.y - s.tangent.y) * t,
                 s.tangent.z + (e.tangent.z - s.tangent.z) * t, s.tangent.w + (e.tangent.w - s.tangent.w) * t};
    v.uv0 = LerpXY(s.uv0, e.uv0, t);
    v.uv1 = LerpXY(s.uv1, e.uv1, t);
    // Only the first two texture coordinate sets are carried over to a cut.
    v.uv2 = v.uv3 = {};
    const Color32 g = Color32::FromColor(gradientColor.Evaluate(t));
    v.color = isMultiplyTextColor ? Multiply(Lerp32(s.color, e.color, t), g) : g;
    return v;
}

void TextGradient::ModifyMesh(engine::ui::VertexHelper& vh) {
    if (!IsActive()) return;
    ModifyVertices(vh);
}

void TextGradient::ModifyVertices(engine::ui::VertexHelper& vh) {
    vh.GetUIVertexStream(stream_);
    vh.Clear();
    out_.clear();
    const auto& keys = gradientColor.colorKeys();
    // The helper has been emptied by now, so a gradient without keys leaves nothing to draw.
    if (keys.empty()) return;
    for (std::size_t q = 0; q + 6 <= stream_.size(); q += 6) {
        const UIVertex* s = &stream_[q];
        // The six entries are two triangles, with entries 2 and 3 standing for the same corner. a
        // and b form the edge where the gradient starts, c and d the one where it ends; c lies
        // across from a, and d across from b. Only this choice differs between the two directions.
        UIVertex a = s[0], b, c, d;
        if (isVertical) {
            b = s[1], c = s[4], d = s[3];
        } else {
            b = s[4], c = s[1], d = s[2];
        }
        // One key colours the whole quad (the bands need two).
        if (keys.size() == 1) {
            a = multiplyColor(a, keys[0].color), b = multiplyColor(b, keys[0].color);
            c = multiplyColor(c, keys[0].color), d = multiplyColor(d, keys[0].color);
            out_.insert(out_.end(), {a, b, d, d, c, a});
            continue;
        }
        // a and b are the open edge of the part not yet written. Keys at 0, 0.5 and 1 give two
        // bands, 12 vertices: the middle key cuts halfway and makes the cut the new open edge, and
        // the last key closes the quad. The first and last keys colour the outer edges whatever
        // their times are.
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k == 0) {
                a = multiplyColor(a, keys[k].color);
                b = multiplyColor(b, keys[k].color);
            } else if (k + 1 < keys.size()) {
                const UIVertex b2 = CreateVertexByTime(b, d, keys[k].time);
                const UIVertex a2 = CreateVertexByTime(a, c, keys[k].time);
                out_.insert(out_.end(), {a, b, b2, b2, a2, a});
                a = a2;
                b = b2;
            } else {
                c = multiplyColor(c, keys[k].color);
                d = multiplyColor(d, keys[k].color);
                out_.insert(out_.end(), {a, b, d, d, c, a});
            }
        }
    }
    vh.AddUIVertexTriangleStream(out_);
}

}  // namespace hall
