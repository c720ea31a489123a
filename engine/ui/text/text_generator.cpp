/*
 * Turns a styled string into screen quads, caret positions and line records, and measures the same
 * layout without drawing it. Populate runs the whole path: Prepare parses markup and cuts long
 * text, ChooseSize drives Layout through Shape and then Break, and the kept lines are turned into
 * vertices. Shape must come before Break, because breaking reads the advances that shaping stored.
 * Measure takes the same path but stops at the line sizes. Both remember earlier results, Populate
 * its last one and Measure two, so repeated calls with equal input skip the work.
 */
#include "engine/ui/text/text_generator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/ui/text/utf8.h"

namespace engine::ui {
namespace {

constexpr float kFitSlack = 0.01f;  // pixels a line may exceed the extents by and still fit

// Only a line feed ends a line. A carriage return or U+2028 is mere white space here: it gets no
// quad, but the line goes on.
bool IsNewline(char32_t c) { return c == '\n'; }

// White space draws nothing.
bool IsWhiteSpace(char32_t c) {
    // No-break spaces count as well, so they get no quad although no line breaks after them. The
    // visible count in Prepare, the trailing blanks in CloseLine and the quads in Populate all
    // depend on this one test; if they disagreed, quad numbers would no longer match the text.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Spaces a line may break after (the no-break spaces are excluded on purpose).
bool IsBreakSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F ||
           c == 0x3000;
}

// Scripts written without spaces, and emoji: a line may break before or after any of them.
bool IsBreakAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0x2600 && c <= 0x27BF) ||
           (c >= 0x1F000 && c <= 0x1FAFF);
}

// Closing punctuation and the joining parts of emoji sequences never start a line.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view kClosing = U",.!?;:)]}%、。，．！？；：）」』】〉》〕〗〙〛…ー々ゝゞ";
    return kClosing.find(c) != std::u32string_view::npos || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x0300 && c <= 0x036F);
}

// Characters that attach to the one before: joiners, variation selectors, skin tones, tags,
// combining marks. They are shaped with their base's face, so sequences stay one run.
bool AttachesToPrevious(char32_t c) {
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x0300 && c <= 0x036F) || c == 0x20E3;
}

// Opening brackets stay with what follows them, and a joiner stays with the next part of its
// sequence.
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view kOpening = U"([{「『【〈《〔〖〘〚（";
    return c == 0x200D || kOpening.find(c) != std::u32string_view::npos;
}

// What shaping gives each character.
struct Shaped {
    // The advance starts at zero because ShapeRun adds to it. A character that no glyph is
    // assigned to keeps hasGlyph false, and Populate gives it a zero-size quad if it is not white
    // space.
    float advance = 0, xOffset = 0, yOffset = 0;
    std::uint64_t key = 0;
    bool hasGlyph = false;
    int px = 0;
};

// Width leaves out trailing blanks, while the range [start, end) still holds them, so they keep
// their caret positions.
struct Line {
    int start = 0, end = 0;  // characters [start, end), a line feed excluded
    float width = 0;
    float height = 0, ascent = 0;
};

// Size 14 at scale 1.5 gives 21 pixels. The lower bound of 1 matters beyond drawing: CloseLine
// reads a largest size of 0 as a line without characters.
int PixelSize(int size, float scale) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * scale)), 1, Font::kMaxPixelSize);
}

// One layout attempt of the parsed characters at a base size.
class Layout {
public:
    // Both arguments are kept by reference, so the characters and settings must outlive the layout
    // and stay unchanged while it is in use.
    Layout(const std::vector<StyledChar>& chars, const TextGenerationSettings& s) : chars_(chars), s_(s) {}

    // Can be called again with another size, as the best-fit search does: the per-character
    // results are reset first, and only the cached space widths carry over. Characters with a size
    // of their own from markup ignore baseSize.
    void Shape(int baseSize) {
        Font& font = *s_.font;
        const int n = static_cast<int>(chars_.size());
        shaped_.assign(n, Shaped{});
        faces_.resize(n);
        for (int i = 0; i < n; ++i) {
            const StyledChar& c = chars_[i];
            shaped_[i].px = PixelSize(c.size > 0 ? c.size : baseSize, s_.scaleFactor);
            faces_[i] = font.FaceFor(c.value, c.style);
            // Working forwards lets the base's face and size pass along a whole chain: in base,
            // joiner, base, mark, each attached character copies the one just before it. After a
            // blank or a line feed there is no base to join, so the character keeps its own face.
            if (i > 0 && AttachesToPrevious(c.value) && faces_[i - 1].face && !IsNewline(chars_[i - 1].value) &&
                !IsWhiteSpace(chars_[i - 1].value)) {
                faces_[i] = faces_[i - 1];
                shaped_[i].px = shaped_[i - 1].px;
            }
        }
        std::vector<char32_t> run;
        for (int i = 0; i < n;) {
            if (IsNewline(chars_[i].value) || !faces_[i].face) {
                ++i;
                continue;
            }
            // A run is the longest stretch with one face and one pixel size, since the shaper is
            // called with a single face and size. A line feed also ends it, so no glyph is joined
            // across lines.
            int j = i + 1;
            while (j < n && !IsNewline(chars_[j].value) && faces_[j] == faces_[i] && shaped_[j].px == shaped_[i].px)
                ++j;
            run.clear();
            for (int k = i; k < j; ++k) run.push_back(chars_[k].value);
            ShapeRun(i, run);
            i = j;
        }
        // Runs after the shaping so that it replaces whatever advance the font gave the tab. A tab
        // is a fixed four spaces wide, not a jump to the next tab stop.
        for (int i = 0; i < n; ++i) {
            if (chars_[i].value == '\t') shaped_[i].advance = 4 * SpaceAdvance(faces_[i], shaped_[i].px);
        }
    }

    // Fills lines greedily, keeping the last place where a break is allowed. With a limit of 50
    // and characters 10 wide, "aaa bbb" reaches 60 at the second b, so the line closes before the
    // first b and the pen restarts at 10 for the b carried over. A limit of 0 or less turns
    // wrapping off, leaving just the line feeds.
    void Break(float widthLimit) {
        lines_.clear();
        const int n = static_cast<int>(chars_.size());
        const bool wrap = widthLimit > 0;
        int lineStart = 0, lastBreak = -1;
        float pen = 0;
        for (int i = 0; i < n; ++i) {
            const char32_t c = chars_[i].value;
            if (IsNewline(c)) {
                CloseLine(lineStart, i, i);
                lineStart = i + 1;
                lastBreak = -1;
                pen = 0;
                continue;
            }
            // The check against lineStart also guarantees that CanBreakBefore has a previous
            // character to read.
            if (i > lineStart && CanBreakBefore(i)) lastBreak = i;
            const float adv = shaped_[i].advance;
            // A word carried to the next line may still be too long for it: then it breaks by
            // character, though never inside a joined sequence.
            while (wrap && !IsWhiteSpace(c) && i > lineStart && pen + adv > widthLimit + kFitSlack) {
                // White space never starts a wrap, so blanks may run past the limit. Without a
                // break opportunity the line is cut at the current character, moved back to the
                // start of any joined sequence it falls in.
                int at = lastBreak > lineStart ? lastBreak : i;
                if (at == i) {
                    while (at > lineStart &&
                           (AttachesToPrevious(chars_[at].value) || AttachesToPrevious(chars_[at - 1].value)))
                        --at;
                }
                // A joined sequence that fills the line from its start has no place to cut, so it
                // stays whole and sticks out. Leaving here also stops the loop from closing empty
                // lines forever.
                if (at <= lineStart) break;
                CloseLine(lineStart, at, at);
                lineStart = at;
                lastBreak = -1;
                pen = 0;
                // The characters between the break and the current one now open the new line, so
                // their advances are summed again before the width is retested.
                for (int k = at; k < i; ++k) pen += shaped_[k].advance;
            }
            pen += adv;
        }
        // Runs even when the text is empty or ends in a line feed, so there is at least one line
        // and a final line feed yields an empty last line.
        CloseLine(lineStart, n, n);
    }

    // Spacing applies between lines but not below the last one: three lines of height 20 at
    // spacing 1.5 take 30 + 30 + 20 = 80. The count must not exceed the number of lines. A
    // negative spacing could make the sum negative, hence the floor at 0.
    float BlockHeight(std::size_t count) const {
        float h = 0;
        for (std::size_t i = 0; i < count; ++i)
            h += i + 1 < count ? lines_[i].height * s_.lineSpacing : lines_[i].height;
        return std::max(h, 0.0f);
    }
    float MaxWidth() const {
        float w = 0;
        for (const Line& l : lines_) w = std::max(w, l.width);
        return w;
    }
    bool Fits(float w, float h) const {
        // Zero width means no width limit, but zero height is a real limit.
        if (w > 0 && MaxWidth() > w + kFitSlack) return false;
        return BlockHeight(lines_.size()) <= h + kFitSlack;
    }

    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Shaped>& shaped() const { return shaped_; }

private:
    // In a row of blanks the break comes only after the last one, so the next line starts with a
    // character that draws. After a breaking space even closing punctuation may start a line; the
    // punctuation rules apply where no such space stands between.
    bool CanBreakBefore(int i) const {
        const char32_t prev = chars_[i - 1].value, c = chars_[i].value;
        if (IsBreakSpace(prev)) return !IsWhiteSpace(c);
        if (IsWhiteSpace(c) || NoBreakBefore(c) || NoBreakAfter(prev)) return false;
        return IsBreakAnywhere(c) || IsBreakAnywhere(prev);
    }

    // Records the characters [start, end) as a line. The largest size on the line, blanks
    // included, sets its height and ascent, so mixed sizes share one baseline.
    void CloseLine(int start, int end, int sizeFrom) {
        Line line;
        line.start = start;
        line.end = end;
        // Width up to the end of the last character that draws; trailing blanks take none.
        int last = end - 1;
        while (last >= start && IsWhiteSpace(chars_[last].value)) --last;
        for (int k = start; k <= last; ++k) line.width += shaped_[k].advance;
        int px = 0;
        for (int k = start; k < end; ++k) px = std::max(px, shaped_[k].px);
        if (px == 0) {
            // An empty line is as tall as the character that ends it, or the one before.
            const int k = std::min<int>(sizeFrom, static_cast<int>(chars_.size()) - 1);
            // For "a" plus a line feed, the last line is empty and its index is pulled back from 2
            // to 1, the line feed, whose size it takes. With no characters at all the settings'
            // font size is used.
            px = k >= 0 ? shaped_[k].px : PixelSize(s_.fontSize, s_.scaleFactor);
        }
        line.height = s_.font->GetLineHeight(px);
        line.ascent = s_.font->GetAscent(px);
        lines_.push_back(line);
    }

    // Shaped glyphs go back to the characters they draw: the first glyph of a cluster to its first
    // character, further glyphs to the following characters of the cluster; characters of the
    // cluster left over draw nothing (a zero-size quad), extra glyphs only move the pen.
    void ShapeRun(int first, const std::vector<char32_t>& run) {
        const Font::FaceChoice face = faces_[first];
        const int px = shaped_[first].px;
        face.face->Shape(run, px, face.syntheticBold, glyphs_);
        const int runLen = static_cast<int>(run.size());
        const int count = static_cast<int>(glyphs_.size());
        for (int g = 0; g < count;) {
            const int c = static_cast<int>(glyphs_[g].cluster);
            int h = g;
            while (h < count && static_cast<int>(glyphs_[h].cluster) == c) ++h;
            const int e = h < count ? static_cast<int>(glyphs_[h].cluster) : runLen;
            int k = c;
            for (int q = g; q < h; ++q) {
                const ShapedGlyph& glyph = glyphs_[q];
                if (k < e) {
                    Shaped& s = shaped_[first + k];
                    s.hasGlyph = true;
                    s.key = Font::GlyphKey(face, glyph.glyph, px);
                    s.xOffset = glyph.xOffset;
                    s.yOffset = glyph.yOffset;
                    s.advance += glyph.xAdvance;
                    ++k;
                } else {
                    // No character is left in the cluster for this glyph, so its advance goes to
                    // the last one filled. The glyph itself is not drawn, but the text after it
                    // keeps its distance.
                    shaped_[first + std::max(c, k - 1)].advance += glyph.xAdvance;
                }
            }
            g = h;
        }
    }

    float SpaceAdvance(const Font::FaceChoice& face, int px) {
        if (!face.face) return 0;
        const std::uint64_t key = (static_cast<std::uint64_t>(px) << 8) | face.faceId;
        if (auto it = spaces_.find(key); it != spaces_.end()) return it->second;
        const char32_t space = ' ';
        std::vector<ShapedGlyph> glyphs;
        face.face->Shape({&space, 1}, px, face.syntheticBold, glyphs);
        const float adv = glyphs.empty() ? 0.0f : glyphs[0].xAdvance;
        spaces_[key] = adv;
        return adv;
    }

    const std::vector<StyledChar>& chars_;
    const TextGenerationSettings& s_;
    std::vector<Shaped> shaped_;
    std::vector<Font::FaceChoice> faces_;
    std::vector<Line> lines_;
    std::vector<ShapedGlyph> glyphs_;
    std::unordered_map<std::uint64_t, float> spaces_;
};

// Halves go up for negative values too: -20.5 gives -20, where std::round would give -21.
// Positions on both sides of the pivot are therefore snapped in the same direction.
float Round(float v) { return std::floor(v + 0.5f); }

// Parses the text in the settings' style (tags add to it); cuts it after the visible-character
// limit (true when it did).
bool Prepare(std::string_view text, const TextGenerationSettings& s, std::vector<StyledChar>& chars,
             std::int32_t& utf16Length) {
    const std::vector<CodePoint> points = DecodeUtf8(text);
    ParseMarkup(points, s.richText, chars);
    if (s.fontStyle != FontStyle::Normal) {
        // The settings' style is merged in, not substituted, so italic markup inside bold settings
        // comes out bold and italic.
        for (StyledChar& c : chars)
            c.style = CombineStyle(IsBold(c.style) || IsBold(s.fontStyle), IsItalic(c.style) || IsItalic(s.fontStyle));
    }
    // Counted from the source text, tags included, because caret positions are indexed by offsets
    // into the text as set.
    utf16Length = points.empty() ? 0 : points.back().utf16Index + Utf16Units(points.back().value);
    int visible = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (IsWhiteSpace(chars[i].value)) continue;
        if (++visible > TextGenerator::kMaxVisibleCharacters) {
            // The length shrinks to the offset of the first character cut, so the caret table ends
            // at the cut. Blanks do not use up the limit.
            utf16Length = chars[i].utf16Index;
            chars.resize(i);
            return true;
        }
    }
    return false;
}

// The base size: the settings' own, or the best fit's pick.
int ChooseSize(Layout& layout, const TextGenerationSettings& s, float w, float h, bool wrap) {
    if (!s.resizeTextForBestFit) {
        layout.Shape(s.fontSize);
        layout.Break(wrap ? w : 0);
        return s.fontSize;
    }
    // Accepts the two limits in either order and keeps them at 1 or more. With 10 and 40 the first
    // try is 25, then 33 if that fits or 17 if it does not. When no size fits, the smallest is
    // used.
    int lo = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
    int hi = std::max(lo, std::max(s.resizeTextMinSize, s.resizeTextMaxSize));
    int best = lo;
    // Larger sizes fit less; the search keeps the largest that fits.
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        layout.Shape(mid);
        layout.Break(wrap ? w : 0);
        if (layout.Fits(w, h)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The last size tried need not be the best one, so the layout is built again; callers read its
    // lines afterwards.
    layout.Shape(best);
    layout.Break(wrap ? w : 0);
    return best;
}

}  // namespace

// The value counts along rows of three from the top: 5 is column 2, row 1, which gives {1, 0.5}. A
// value out of range is treated as 0, the top left.
Vector2 TextGenerator::TextAnchorPivot(TextAnchor anchor) {
    const int a = static_cast<int>(anchor);
    if (a < 0 || a > 8) return {0, 1};
    return {static_cast<float>(a % 3) * 0.5f, 1.0f - static_cast<float>(a / 3) * 0.5f};
}

// Binary search works because quads are added in text order, so their offsets ascend. With quads
// at offsets 0, 4 and 5, offset 1 gives quad 1 and offset 6 gives 3, the quad count.
int TextGenerator::QuadAtOrAfter(std::int32_t utf16Index) const {
    return static_cast<int>(std::lower_bound(quadChar_.begin(), quadChar_.end(), utf16Index) - quadChar_.begin());
}

void TextGenerator::Clear() {
    verts_.clear();
    lines_.clear();
    characters_.clear();
    quadChar_.clear();
    truncated_ = false;
    fontSizeUsed_ = 0;
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    // The atlas generation is part of the test because the stored vertices hold atlas coordinates,
    // which a rebuild makes stale even when text and settings are equal.
    if (valid_ && s.font && s == lastSettings_ && text == lastText_ &&
        s.font->atlasGeneration() == lastAtlasGeneration_)
        return true;
    Clear();
    valid_ = false;
    const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    const float w = std::max(0.0f, s.generationExtents.x) * scale;
    const float h = std::max(0.0f, s.generationExtents.y) * scale;
    // The origin lies at the pivot: a 200 by 100 rectangle with pivot (0.5, 0.5) starts at (-100,
    // -50). This is set before the font check, so the rectangle is current even when nothing is
    // generated.
    rectExtents_ = Rect(-s.pivot.x * w, -s.pivot.y * h, w, h);
    if (!s.font) return false;

    TextGenerationSettings settings = s;
    settings.scaleFactor = scale;
    std::vector<StyledChar> chars;
    std::int32_t utf16Length = 0;
    if (Prepare(text, s, chars, utf16Length)) {
        truncated_ = true;
        Debug::LogWarning("TextGenerator: the text has more than " + std::to_string(kMaxVisibleCharacters) +
                          " visible characters; the rest is not drawn");
    }
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    Layout layout(chars, settings);
    fontSizeUsed_ = ChooseSize(layout, settings, w, h, wrap);

    const auto& all = layout.lines();
    std::size_t kept = all.size();
    // Keeps as many whole lines from the top as fit: three lines of 20 in a height of 50 leave
    // two. If even the first is too tall, nothing is drawn.
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        while (kept < all.size() && layout.BlockHeight(kept + 1) <= h + kFitSlack) ++kept;
        if (kept < all.size()) truncated_ = true;
    }

    // Every glyph first, so an atlas rebuild cannot leave earlier quads with stale coordinates.
    const auto& shaped = layout.shaped();
    const int drawnEnd = kept > 0 ? all[kept - 1].end : 0;
    std::vector<std::uint64_t> keys;
    keys.reserve(drawnEnd);
    for (int i = 0; i < drawnEnd; ++i)
        if (shaped[i].hasGlyph && !IsWhiteSpace(chars[i].value)) keys.push_back(shaped[i].key);
    s.font->EnsureGlyphs(keys);
    Font& font = *s.font;

    const float left = rectExtents_.xMin(), bottom = rectExtents_.yMin(), top = rectExtents_.yMax();
    const float blockHeight = layout.BlockHeight(kept);
    const int anchor = std::clamp(static_cast<int>(s.textAnchor), 0, 8);
    float blockTop = top;
    // A block taller than the rectangle sticks out equally above and below when centred, and only
    // above when anchored to the bottom.
    if (anchor / 3 == 1) blockTop = top - (h - blockHeight) / 2;
    if (anchor / 3 == 2) blockTop = bottom + blockHeight;

    characters_.assign(static_cast<std::size_t>(utf16Length) + 1, UICharInfo{});
    std::vector<char> known(characters_.size(), 0);
    const Color32 base = Color32::FromColor(s.color);
    float lineTop = blockTop;
    // Where the caret goes after the last drawn character (the text's end, or the cut).
    Vector2 endCursor{Round(anchor % 3 == 0 ? left : anchor % 3 == 1 ? left + w / 2 : left + w), blockTop};
    verts_.reserve(keys.size() * 4);
    quadChar_.reserve(keys.size());
    for (std::size_t li = 0; li < kept; ++li) {
        const Line& line = all[li];
        float x0 = left;
        if (anchor % 3 == 1) x0 = left + (w - line.width) / 2;
        if (anchor % 3 == 2) x0 = left + w - line.width;
        x0 = Round(x0);
        const float baseline = Round(lineTop - line.ascent);
        UILineInfo info;
        info.startCharIdx = line.start < static_cast<int>(chars.size()) ? chars[line.start].utf16Index : utf16Length;
        info.height = static_cast<int>(Round(line.height));
        info.topY = lineTop;
        info.leading = line.height * (s.lineSpacing - 1.0f);
        lines_.push_back(info);
        float pen = 0;
        for (int i = line.start; i < line.end; ++i) {
            const StyledChar& c = chars[i];
            const Shaped& sh = shaped[i];
            const std::size_t u = static_cast<std::size_t>(c.utf16Index);
            for (int unit = 0; unit < Utf16Units(c.value) && u + unit < characters_.size(); ++unit) {
                // The second unit of a surrogate pair gets the same position and no width, so
                // summing widths counts the character once.
                characters_[u + unit] = {{x0 + pen, lineTop}, unit == 0 ? sh.advance : 0.0f};
                known[u + unit] = 1;
            }
            if (!IsWhiteSpace(c.value)) {
                const Font::Glyph* glyph = sh.hasGlyph ? font.FindGlyph(sh.key) : nullptr;
                // Only the drawn position is rounded, never the pen, so rounding errors do not add
                // up. With advances of 7.4 from x0 = 0, the glyphs land on 0, 7 and 15.
                const float gx = Round(x0 + pen + sh.xOffset), gy = baseline + Round(sh.yOffset);
                Color32 color = c.hasColor ? c.color : base;
                UIVertex v;
                // White leaves the glyph's own colours untinted, while the alpha still lets the
                // text fade.
                if (glyph && glyph->colored) color = Color32(255, 255, 255, color.a);  // emoji keep their colours
                v.color = color;
                const AtlasRect r = glyph ? glyph->rect : AtlasRect{};
                // Without a glyph all four corners fall on one point. The quad is still added,
                // since quad numbers must follow the visible characters.
                const float xa = gx + (glyph ? glyph->minX : 0), xb = gx + (glyph ? glyph->maxX : 0);
                const float ya = gy + (glyph ? glyph->minY : 0), yb = gy + (glyph ? glyph->maxY : 0);
                const Vector2 uvTL = font.UV(r.x, r.y + r.height), uvTR = font.UV(r.x + r.width, r.y + r.height);
                const Vector2 uvBR = font.UV(r.x + r.width, r.y), uvBL = font.UV(r.x, r.y);
                v.position = {xa, yb, 0};
                v.uv0 = {uvTL.x, uvTL.y, 0, 0};
                verts_.push_back(v);
                v.position = {xb, yb, 0};
                v.uv0 = {uvTR.x, uvTR.y, 0, 0};
                verts_.push_back(v);
                v.position = {xb, ya, 0};
                v.uv0 = {uvBR.x, uvBR.y, 0, 0};
                verts_.push_back(v);
                v.position = {xa, ya, 0};
                v.uv0 = {uvBL.x, uvBL.y, 0, 0};
                verts_.push_back(v);
                quadChar_.push_back(c.utf16Index);
            }
            pen += sh.advance;
        }
        endCursor = {x0 + pen, lineTop};
        lineTop -= line.height * s.lineSpacing;
    }
    // Units no character covers (tags, cut lines) take the position of what follows them.
    UICharInfo next{endCursor, 0};
    // Walks backwards so that the following position is already known. In "<b>a</b>", units 0 to 2
    // take the position of the a at unit 3, and units 4 to 8 take the end cursor.
    for (std::size_t u = characters_.size(); u-- > 0;) {
        if (known[u])
            next = {characters_[u].cursorPos, 0};
        else
            characters_[u] = next;
    }

    valid_ = true;
    lastText_.assign(text);
    // Stores the caller's settings, not the copy with the corrected scale, since the next call
    // compares its raw settings. The generation is read after EnsureGlyphs, so a rebuild during
    // this call does not discard the result.
    lastSettings_ = s;
    lastAtlasGeneration_ = font.atlasGeneration();
    return true;
}

// Needs a font, which both callers check. Entries are replaced in turn, so a width query and a
// height query with different settings do not evict each other. The returned reference may be
// overwritten by a later call.
const TextGenerator::Measured& TextGenerator::Measure(std::string_view text, const TextGenerationSettings& s) {
    for (const Measured& m : measured_)
        if (m.valid && m.settings == s && m.text == text) return m;
    Measured& m = measured_[nextMeasured_];
    nextMeasured_ = 1 - nextMeasured_;
    m.valid = true;
    m.text.assign(text);
    m.settings = s;
    TextGenerationSettings settings = s;
    if (settings.scaleFactor <= 0) settings.scaleFactor = 1;
    std::vector<StyledChar> chars;
    std::int32_t len = 0;
    Prepare(text, s, chars, len);
    Layout layout(chars, settings);
    const float w = std::max(0.0f, s.generationExtents.x) * settings.scaleFactor;
    const float h = std::max(0.0f, s.generationExtents.y) * settings.scaleFactor;
    ChooseSize(layout, settings, w, h, s.horizontalOverflow == HorizontalWrapMode::Wrap);
    m.width = layout.MaxWidth();
    // Takes in all lines, even those Populate would truncate, so the result is the height the text
    // needs.
    m.height = layout.BlockHeight(layout.lines().size());
    return m;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& s) {
    return s.font ? Measure(text, s).width : 0.0f;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& s) {
    return s.font ? Measure(text, s).height : 0.0f;
}

}  // namespace engine::ui
