#include "ui/gradient.h"

#include <algorithm>

namespace hall {

using engine::Color32;

void Gradient::ApplyGradient(std::vector<engine::ui::UIVertex>& verts, int start, int end) {
    start = std::max(start, 0);
    end = std::min(end, static_cast<int>(verts.size()));
    if (start >= end) return;
    float lo = verts[static_cast<std::size_t>(start)].position.y, hi = lo;
    for (int i = start; i < end; ++i) {
        lo = std::min(lo, verts[static_cast<std::size_t>(i)].position.y);
        hi = std::max(hi, verts[static_cast<std::size_t>(i)].position.y);
    }
    const Color32 bottom = Color32::FromColor(bottomColor);
    const float span = hi - lo;
    for (int i = start; i < end; ++i) {
        auto& v = verts[static_cast<std::size_t>(i)];
        // A flat text has no height to spread over: it takes the top colour.
        const float t = span > 0 ? std::clamp((v.position.y - lo) / span, 0.0f, 1.0f) : 1.0f;
        auto ch = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(static_cast<float>(a) +
                                             (static_cast<float>(b) - static_cast<float>(a)) * t);
        };
        v.color = {ch(bottom.r, topColor.r), ch(bottom.g, topColor.g), ch(bottom.b, topColor.b),
                   ch(bottom.a, topColor.a)};
    }
}

void Gradient::ModifyMesh(engine::ui::VertexHelper& vh) {
    if (!IsActive()) return;
    vh.GetUIVertexStream(stream_);
    if (stream_.empty()) return;
    ApplyGradient(stream_, 0, static_cast<int>(stream_.size()));
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream_);
}

}  // namespace hall
