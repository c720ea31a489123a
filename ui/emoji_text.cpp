/*
 * Draws text with emoji pictures and clickable links. SetVerticesDirty turns the text into
 * outputText_ and rebuilds the link list; OnPopulateMesh lays that output out, swaps emoji codes
 * for textured quads and measures each link's boxes; OnPointerClick tests a click against those
 * boxes. A rebuilt link has no boxes until the next mesh pass, so it can't be clicked before then.
 * Link offsets and regex matches count UTF-16 units of the output text, which is why the UTF-8
 * strings are converted before matching.
 */
#include "ui/emoji_text.h"

#include <charconv>

#include "engine/core/debug.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "ui/utf16_regex.h"
#include "ui/utf16_text.h"

namespace hall {

using engine::ui::UIVertex;

namespace {

// The target may hold neither '>' nor white space. The link text is matched lazily, so it ends at
// the first "</a>", and SingleLine lets it run over line breaks.
const Utf16Regex& HrefRegex() {
    static const Utf16Regex r(u"<a href=([^>\\n\\s]+)>(.*?)(</a>)", Utf16Regex::SingleLine);
    return r;
}

// Letters and digits between brackets: "[a1]" matches, "[a b]" and "[]" do not.
const Utf16Regex& EmojiRegex() {
    static const Utf16Regex r(u"\\[[a-z0-9A-Z]+\\]", Utf16Regex::SingleLine);
    return r;
}

std::optional<float> ParseFloat(std::string_view s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole field has to be a number: "0.5x", " 1" and an empty field are all refused.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

void EmojiText::set_Emoji(std::shared_ptr<engine::TextAsset> table) {
    if (table == emoji_) return;
    emoji_ = std::move(table);
    SetAllDirty();
}

// Leaves the characters expected to be drawn, so the result's length serves as a quad count: "<b>a
// b</b>" becomes "ab", two quads.
std::u16string EmojiText::ReplaceRichText(std::u16string_view str) {
    static const Utf16Regex patterns[] = {
        Utf16Regex(u"<color=(.+?)>"), Utf16Regex(u"</color>"),       Utf16Regex(u"<size=(.+?)>"),
        Utf16Regex(u"</size>"),       Utf16Regex(u"<a href=(.+?)>"), Utf16Regex(u"</a>"),
        Utf16Regex(u"<b>"),           Utf16Regex(u"</b>"),           Utf16Regex(u"<i>"),
        Utf16Regex(u"</i>"),
    };
    std::u16string s(str);
    for (const Utf16Regex& p : patterns) s = p.RemoveAll(s);
    std::erase_if(s, [](char16_t c) { return c == u'\n' || c == u'\t' || c == u'\r' || c == u' '; });
    return s;
}

std::string EmojiText::GetOutputText(const std::string& outputText) {
    // Cleared ahead of the empty check, so an empty text leaves no old links behind.
    hrefInfos_.clear();
    if (outputText.empty()) return {};
    const std::u16string input = ToUtf16(outputText);
    std::u16string out;
    std::size_t start = 0;
    HrefRegex().ForEachMatch(input, [&](const Utf16Regex::Match& m) {
        out.append(input, start, static_cast<std::size_t>(m.start) - start);
        out += u"<color=blue>";
        // The link's second group (its text): the match is "<a href=" target ">" text "</a>".
        const std::u16string_view whole =
            std::u16string_view(input).substr(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.length));
        // The first '>' closes the opening tag, as a target can't contain one; 8 is the length of
        // "<a href=" and 4 that of "</a>". For "<a href=x>hi</a>", 16 units long, open is 9, the
        // target is "x" and the text takes 16 - 9 - 1 - 4 = 2 units, "hi".
        const std::size_t open = whole.find(u'>');
        const std::u16string_view target = whole.substr(8, open - 8);
        const std::u16string_view linkText = whole.substr(open + 1, whole.size() - open - 1 - 4);
        HrefInfo info;
        // Taken after the colour tag is appended, so the range covers the link text alone: "hi" at
        // the start of a text gets 12 to 14, end exclusive.
        info.textStart = static_cast<int>(out.size());
        out += linkText;
        info.textEnd = static_cast<int>(out.size());
        out += u"</color>";
        // Quads until the mesh says otherwise: one per drawn character before and inside.
        info.newStartIndex =
            4 *
            static_cast<int>(
                ReplaceRichText(std::u16string_view(out).substr(0, static_cast<std::size_t>(info.textStart))).size());
        info.newEndIndex = info.newStartIndex + 4 * static_cast<int>(ReplaceRichText(linkText).size());
        info.name = ToUtf8(target);
        hrefInfos_.push_back(std::move(info));
        start = static_cast<std::size_t>(m.start + m.length);
        return true;
    });
    out.append(input, start);
    return ToUtf8(out);
}

// Reads tab-separated lines: column 1 is the code, columns 3 to 5 are x, y and size, counted from
// 0. The code must include its brackets, because the lookup uses the whole match. Lines that are
// short or whose numbers don't parse are skipped without a message, and the first entry of a
// repeated code stays.
std::unordered_map<std::u16string, EmojiText::EmojiInfo> EmojiText::ReadEmojiTable(const std::string& table) {
    std::unordered_map<std::u16string, EmojiInfo> index;
    std::size_t from = 0;
    // The last line sets from to size + 1, which ends the loop; a closing line break merely yields
    // one more empty line, which is skipped.
    while (from <= table.size()) {
        std::size_t end = table.find('\n', from);
        if (end == std::string::npos) end = table.size();
        std::string_view line(table.data() + from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        std::vector<std::string_view> cols;
        for (std::size_t c = 0;;) {
            const std::size_t tab = line.find('\t', c);
            cols.push_back(line.substr(c, tab == std::string_view::npos ? std::string_view::npos : tab - c));
            if (tab == std::string_view::npos) break;
            c = tab + 1;
        }
        if (cols.size() < 6) continue;
        auto x = ParseFloat(cols[3]), y = ParseFloat(cols[4]), size = ParseFloat(cols[5]);
        if (!x || !y || !size || cols[1].empty()) continue;
        index.emplace(ToUtf16(cols[1]), EmojiInfo{*x, *y, *size, 0});
    }
    return index;
}

void EmojiText::SetVerticesDirty() {
    Text::SetVerticesDirty();
    outputText_ = GetOutputText(text());
}

void EmojiText::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    vh.Clear();
    if (!font()) return;
    if (!emojiIndex_) {
        emojiIndex_ = std::make_unique<std::unordered_map<std::u16string, EmojiInfo>>(
            emoji_ ? ReadEmojiTable(emoji_->text()) : std::unordered_map<std::u16string, EmojiInfo>{});
    }
    engine::ui::RectTransform* rt = rectTransform();
    const engine::Rect rect = rt ? rt->rect() : engine::Rect();
    const auto settings = GetGenerationSettings(rect.size());
    engine::ui::TextGenerator& gen = cachedTextGenerator();
    // The earlier setting is put back rather than false, so a caller that had already disabled the
    // callback keeps it disabled.
    const bool ignoring = disableFontTextureRebuiltCallback();
    set_disableFontTextureRebuiltCallback(true);
    gen.Populate(outputText_, settings);
    set_disableFontTextureRebuiltCallback(ignoring);

    // Emoji by the quad of their '[': only codes the table has, only where the '[' is drawn.
    const std::u16string output = ToUtf16(outputText_);
    std::map<int, EmojiInfo> emojiAt;
    if (supportRichText()) {
        EmojiRegex().ForEachMatch(output, [&](const Utf16Regex::Match& m) {
            auto it =
                emojiIndex_->find(output.substr(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.length)));
            if (it == emojiIndex_->end()) return true;
            // The quad found may belong to a later character when the '[' itself has none;
            // comparing its character index keeps the picture off that character.
            const int quad = gen.QuadAtOrAfter(m.start);
            if (quad >= gen.characterCountVisible() ||
                gen.quadCharacterIndex()[static_cast<std::size_t>(quad)] != m.start)
                return true;
            EmojiInfo e = it->second;
            e.len = m.length;
            emojiAt[quad] = e;
            return true;
        });
    }

    // Generated positions are scaled by scaleFactor, so they are divided by it to return to local
    // units. The snap is one offset for the whole text, taken at its anchor point.
    const float units = 1.0f / settings.scaleFactor;
    const engine::Vector2 pivot = GetTextAnchorPivot(alignment());
    const engine::Vector2 ref{rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
    const engine::Vector2 snap = PixelAdjustPoint(ref) - ref;
    const auto& verts = gen.verts();
    const int count = static_cast<int>(verts.size());
    // Quad of the finished mesh for each generated quad, for the link ranges.
    std::vector<int> meshQuad(static_cast<std::size_t>(count / 4 + 1), 0);
    // Counts quads already in the mesh. It falls behind the generated quad number after an emoji,
    // whose several characters become one quad.
    int emitted = 0;
    UIVertex scratch[4];
    auto place = [&](UIVertex& v, float dx, float dy) {
        v.position.x = (v.position.x + dx) * units + snap.x;
        v.position.y = (v.position.y + dy) * units + snap.y;
    };
    for (int k = 0; k < count; ++k) {
        meshQuad[static_cast<std::size_t>(k / 4)] = emitted;
        auto e = emojiAt.find(k / 4);
        if (k % 4 == 0 && k + 3 < count && e != emojiAt.end()) {
            // The corners are taken in reverse, which puts the bottom pair in 0 and 1 and the top
            // pair in 2 and 3, matching the texture corners given below.
            scratch[0] = verts[static_cast<std::size_t>(k + 3)];
            scratch[1] = verts[static_cast<std::size_t>(k + 2)];
            scratch[2] = verts[static_cast<std::size_t>(k + 1)];
            scratch[3] = verts[static_cast<std::size_t>(k)];
            // Square: the right-hand corners move so the width equals the height.
            const float right = scratch[3].position.x + (scratch[2].position.y - scratch[1].position.y);
            // A left edge at 10 and a height of 20 put the right edge at 30, however wide the '['
            // was.
            scratch[1].position.x = right;
            scratch[2].position.x = right;
            for (auto& v : scratch) place(v, m_EmojiOffsetX, m_EmojiOffsetY);
            const EmojiInfo& info = e->second;
            // The cell is inset by 1/64 of its size on each side: x 0 and size 0.5 sample from
            // 0.0078125 to 0.4921875. This keeps sampling away from neighbouring cells, and the
            // shader needs the non-zero coordinates to tell emoji from glyphs.
            const float i = info.size / 64;
            scratch[0].uv1 = {info.x + i, info.y + i, 0, 0};
            scratch[1].uv1 = {info.x + info.size - i, info.y + i, 0, 0};
            scratch[2].uv1 = {info.x + info.size - i, info.y + info.size - i, 0, 0};
            scratch[3].uv1 = {info.x + i, info.y + info.size - i, 0, 0};
            vh.AddUIVertexQuad(scratch);
            ++emitted;
            // The code's other characters are part of the picture.
            const int skip = std::min(4 * info.len - 1, count - 1 - k);
            for (int q = k / 4 + 1; q <= (k + skip) / 4 && q < static_cast<int>(meshQuad.size()); ++q)
                meshQuad[static_cast<std::size_t>(q)] = emitted;
            // For "[ab]" at quad 0 the skip is 15, and the loop's own increment moves on to vertex
            // 16, the first of quad 4. Quads 1 to 3 were mapped to the mesh quad after the
            // picture.
            k += skip;
            continue;
        }
        scratch[k % 4] = verts[static_cast<std::size_t>(k)];
        place(scratch[k % 4], 0, 0);
        if (k % 4 == 3) {
            vh.AddUIVertexQuad(scratch);
            ++emitted;
        }
    }
    // The extra last entry maps an offset behind the final character to the end of the mesh.
    meshQuad.back() = emitted;
    if (count < 4) meshQuad.assign(1, 0);

    // Link boxes over the finished mesh: a new box wherever the link goes on to a new line.
    const auto& mesh = vh.vertices();
    const int meshCount = vh.currentVertCount();
    for (HrefInfo& h : hrefInfos_) {
        h.boxes.clear();
        const auto quadOf = [&](int offset) {
            const int g = std::min(gen.QuadAtOrAfter(offset), static_cast<int>(meshQuad.size()) - 1);
            return meshQuad[static_cast<std::size_t>(std::max(g, 0))];
        };
        // Four vertices to a quad: a link over mesh quads 3 to 5 gets the range 12 to 24, end
        // exclusive. These values replace the estimates from GetOutputText.
        h.newStartIndex = 4 * quadOf(h.textStart);
        h.newEndIndex = 4 * quadOf(h.textEnd);
        // A link that starts behind the last drawn quad keeps an empty box list and can't be
        // clicked.
        if (h.newStartIndex >= meshCount) continue;
        auto p = mesh[static_cast<std::size_t>(h.newStartIndex)].position;
        float x0 = p.x, y0 = p.y, x1 = p.x, y1 = p.y, lastQuadX = p.x;
        for (int j = h.newStartIndex + 1; j < h.newEndIndex && j < meshCount; ++j) {
            p = mesh[static_cast<std::size_t>(j)].position;
            // A quad that starts left of the one before it starts a new line (a line may begin
            // exactly under the box's left edge, so the edge alone cannot tell).
            if (j % 4 == 0) {
                // Quads starting at x 80, 90 and 0 close the box at the third, since 0 < 90, and
                // the new box begins from that vertex alone. Glyph and emoji quads both begin with
                // a left corner, so their x values compare directly.
                const bool newLine = p.x < lastQuadX;
                lastQuadX = p.x;
                if (newLine) {
                    h.boxes.push_back(engine::Rect::MinMaxRect(x0, y0, x1, y1));
                    x0 = x1 = p.x;
                    y0 = y1 = p.y;
                    continue;
                }
            }
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        h.boxes.push_back(engine::Rect::MinMaxRect(x0, y0, x1, y1));
    }
}

void EmojiText::OnPointerClick(engine::ui::PointerEventData& eventData) {
    engine::ui::RectTransform* rt = rectTransform();
    if (!rt) return;
    engine::Vector2 local;
    // The boxes come from mesh positions, so the click has to be brought into the same local space
    // before it is compared.
    if (!engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, eventData.position,
                                                                              eventData.pressEventCamera(), local))
        return;
    for (const HrefInfo& h : hrefInfos_) {
        for (const engine::Rect& box : h.boxes) {
            // Edges count as inside: a one-pixel-high box still takes a click on it.
            if (local.x >= box.xMin() && local.x <= box.xMax() && local.y >= box.yMin() && local.y <= box.yMax()) {
                // The first box that contains the point ends the search, so a click reports at
                // most one link even where boxes overlap.
                if (onHrefClick) onHrefClick(h.name);
                engine::Debug::Log("点击了:" + h.name);
                return;
            }
        }
    }
}

}  // namespace hall
