/*
 * Reworks the finished text mesh as a flat list of triangle vertices, six to a visible character.
 * Spacing walks the text and the list side by side, line by line, and shifts vertices in x; the
 * arch then lifts them in y. The arch comes second because its centre is that of the text already
 * spread.
 */
#include "ui/text_extend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "ui/utf16_text.h"

namespace hall {

using engine::ui::TextAnchor;

int TextExtend::GetSpaceCount(std::u16string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\n'; }));
}

void TextExtend::ModifyMesh(engine::ui::VertexHelper& vh) {
    if (!IsActive()) return;
    vh.GetUIVertexStream(vertexList_);
    if (vertexList_.empty()) return;
    auto* text = gameObject() ? gameObject()->GetComponent<engine::ui::Text>() : nullptr;
    const std::int32_t count = static_cast<std::int32_t>(vertexList_.size());
    if (_useColSpacing && text) {
        switch (text->alignment()) {
            case TextAnchor::UpperLeft:
            case TextAnchor::MiddleLeft:
            case TextAnchor::LowerLeft: _alignment = Align::Left; break;
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter: _alignment = Align::Center; break;
            default: _alignment = Align::Right; break;
        }
        const std::u16string all = ToUtf16(text->text());
        std::int32_t start = 0;
        std::size_t from = 0;
        for (;;) {
            const std::size_t feed = all.find(u'\n', from);
            const std::u16string_view lineText = std::u16string_view(all).substr(
                from, feed == std::u16string::npos ? std::u16string::npos : feed - from);
            const std::int32_t n = static_cast<std::int32_t>(lineText.size());
            // Only visible characters have vertices, so they set the range, while n still counts
            // blanks: "a b" covers 12 vertices with n = 3.
            const Line line(start, n - GetSpaceCount(lineText), n);
            // The stream may hold fewer quads than the characters suggest (tags, cut text).
            for (std::int32_t v = line._startVertexIndex; v <= line._endVertexIndex && v < count; ++v) {
                const std::int32_t p = v - line._startVertexIndex;
                float d = 0;
                // d is the number of spacings a character moves. Three letters get 0, 1, 2 on the
                // left, -2, -1, 0 on the right and -1, 0, 1 in the centre; four centred letters
                // get -1.5 to 1.5. The + 1 on the right keeps all six vertices of a letter on one
                // value, as integer division truncates towards zero.
                switch (_alignment) {
                    case Align::Left: d = static_cast<float>(p / 6); break;
                    case Align::Right: d = static_cast<float>((p - 6 * n + 1) / 6); break;
                    case Align::Center: d = static_cast<float>(p / 6 - n / 2) + (n % 2 == 0 ? 0.5f : 0.0f); break;
                }
                vertexList_[static_cast<std::size_t>(v)].position.x += _colSpacing * d;
            }
            // An empty line ends one before its start, so the next line begins at the same vertex.
            start = line._endVertexIndex + 1;
            if (feed == std::u16string::npos || start >= count) break;
            from = feed + 1;
        }
    }
    if (_useWarp) {
        float lo = vertexList_[0].position.x, hi = lo;
        for (const auto& v : vertexList_) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        _middleX = (lo + hi) / 2;
        for (auto& v : vertexList_) {
            // The lift falls with the square of the distance: with _warp 20 and _warpLength 100 it
            // is 20 in the middle, 15 at 50 and 0 at 100. A zero length gives no lift at all.
            const float t = _warpLength != 0 ? std::fabs(v.position.x - _middleX) / _warpLength : 1.0f;
            v.position.y += engine::Mathf::Lerp(_warp, 0, t * t);
        }
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(vertexList_);
}

}  // namespace hall
