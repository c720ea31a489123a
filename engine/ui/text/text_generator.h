#pragma once
// The text generator: lays UTF-8 text (with optional rich-text tags) out in a rectangle and
// makes one quad per visible character.
//
// Output, all in pixels of the generation scale (positions, extents and preferred sizes are the
// settings' sizes times `scaleFactor`), relative to the pivot of the generation rectangle, y up:
// - `verts`: four vertices per visible character (top left, top right, bottom right, bottom left)
//   in text order. Blanks, tabs, line feeds, other Unicode spaces and tags give no quad; every
//   other character gives exactly one (a character the shaper joined into its neighbour's glyph,
//   such as the parts of a joined emoji, gives a zero-size quad), so that quad n is the n-th
//   character of the text stripped of tags and white space, counted in code points.
// - `quadCharacterIndex`: for quad n, the UTF-16 offset of its character in the text as set
//   (tags included). A character outside the basic plane is one quad but two UTF-16 units.
// - `characters`: one entry per UTF-16 unit of the text as set, plus one for the end.
// - `lines`: the kept lines from the top, each starting at a UTF-16 offset.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/text_markup.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_vertex.h"

namespace engine::ui {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    Color color = Color::white();
    int fontSize = 14;
    // Multiplies the distance from one line to the next.
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    // Picks the largest size in [min, max] at which the text fits the extents.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};

    bool operator==(const TextGenerationSettings&) const = default;
};

struct UICharInfo {
    Vector2 cursorPos;  // pen position before the character, at its line's top
    float charWidth = 0;
};

struct UILineInfo {
    int startCharIdx = 0;  // UTF-16 offset of the line's first character
    int height = 0;
    float topY = 0;
    float leading = 0;  // what line spacing adds below the line
};

class TextGenerator {
public:
    // Visible characters laid out at most (65532 vertices); the rest is cut with a log line.
    static constexpr int kMaxVisibleCharacters = 16383;

    TextGenerator() = default;

    // Lays the text out; false (and nothing generated) without a usable font. Text and settings
    // equal to the last call's, with the font's atlas unchanged since, keep the last result.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    void Invalidate() { valid_ = false; }

    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<UICharInfo>& characters() const { return characters_; }
    const std::vector<std::int32_t>& quadCharacterIndex() const { return quadChar_; }
    // The first quad whose character starts at or after a UTF-16 offset of the text as set
    // (characterCountVisible() when none does): UTF-16 ranges of the text become quad ranges.
    int QuadAtOrAfter(std::int32_t utf16Index) const;
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    int characterCount() const { return static_cast<int>(characters_.size()); }
    int characterCountVisible() const { return static_cast<int>(quadChar_.size()); }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int fontSizeUsedForBestFit() const { return fontSizeUsed_; }
    // The generation rectangle around the pivot.
    Rect rectExtents() const { return rectExtents_; }
    // True when characters were left out: by vertical truncation or the character limit.
    bool truncated() const { return truncated_; }

    // Width of the widest line and height of all lines, laid out with the settings (no glyphs
    // are rasterised for these; the last two layouts asked for are remembered).
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    // Where the alignment's corner, edge middle or centre sits in a unit rectangle.
    static Vector2 TextAnchorPivot(TextAnchor anchor);

private:
    struct Measured {
        bool valid = false;
        std::string text;
        TextGenerationSettings settings;
        float width = 0, height = 0;
    };
    const Measured& Measure(std::string_view text, const TextGenerationSettings& settings);
    void Clear();

    std::vector<UIVertex> verts_;
    std::vector<UILineInfo> lines_;
    std::vector<UICharInfo> characters_;
    std::vector<std::int32_t> quadChar_;
    Rect rectExtents_;
    int fontSizeUsed_ = 0;
    bool truncated_ = false;

    bool valid_ = false;
    std::string lastText_;
    TextGenerationSettings lastSettings_;
    std::uint64_t lastAtlasGeneration_ = 0;
    Measured measured_[2];
    int nextMeasured_ = 0;
};

}  // namespace engine::ui
