#pragma once
// The rich-text layout: walks a parsed display text (tags in place, codes beside it) into lines
// of glyph quads, underline and strike-through quads, picture places and link rectangles, in
// the local space of the component's rectangle (relative to its pivot, y up). Characters wrap
// one by one at the wrap width; lines break at every line feed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/ui/text/font_types.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/vertex_helper.h"
#include "ui/rich_text_parser.h"

namespace engine::ui {
class Font;
}

namespace hall {

// Where the layout gets glyph metrics and atlas UVs; the component's font, or a fixed-metric
// stand-in in tests.
class RichTextGlyphSource {
public:
    virtual ~RichTextGlyphSource() = default;
    virtual void RequestCharacters(std::u16string_view characters, int size, engine::ui::FontStyle style) = 0;
    // A character the source cannot give leaves `info` with zero metrics.
    virtual void GetCharacterInfo(char32_t c, int size, engine::ui::FontStyle style,
                                  engine::ui::CharacterInfo& info) = 0;
    // Moves whenever glyph info handed out before may no longer hold (the atlas was rebuilt).
    virtual std::uint64_t generation() const { return 0; }
};

// Over an engine font; each character is requested once per size and style while the atlas
// stays as it was.
std::unique_ptr<RichTextGlyphSource> MakeFontGlyphSource(std::shared_ptr<engine::ui::Font> font);

enum class RichTextCharType { Normal = 0, UnderWire = 1, DeleteWire = 2 };
enum class RichTextWireType { UnderWire = 0, DeleteWire = 1 };

struct RichTextCharData {
    RichTextCharType cType = RichTextCharType::Normal;
    engine::ui::UIVertex vertices[4];  // top left, top right, bottom right, bottom left
};

struct RichTextWireData {
    RichTextWireType wireType = RichTextWireType::UnderWire;
    float beginX = 0, endX = 0;
    engine::Color32 uColor{0, 0, 255, 255};
    bool operator==(const RichTextWireData&) const = default;
};

struct RichTextLinkData {
    // The rectangle's edges, set one by one as the layout goes.
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::u16string arg;
    engine::Rect rect() const { return engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax); }
    bool operator==(const RichTextLinkData&) const = default;
};

struct RichTextAssetData {
    std::u16string assetPath;
    int aType = RichTextParser::RICHTEXT_RES_PATH_BASE;
    std::shared_ptr<engine::Sprite> obj;
    float x = 0, y = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
};

struct RichTextLayoutSettings;

struct RichTextLineData {
    float x = 0, y = 0, z = 0;
    float width = 0, height = 0;
    float charMaxHeight = 0, charMinY = 0, charMaxY = 0;
    std::vector<RichTextCharData> charDatas;
    std::vector<RichTextAssetData> assetDatas;
    std::vector<RichTextLinkData> linkDatas;

    void AddCharData(char32_t c, const engine::ui::CharacterInfo& info, float charBeginX, float charEndX,
                     engine::Color32 topColor, engine::Color32 bottomColor);
    void AddAssetData(RichTextAssetData assetData, float emoteX);
    void AddLinkData(RichTextLinkData linkData, float endX);
    void OnFinish();
};

struct RichTextLayoutSettings {
    int fontSize = 28;
    float lineHeght = 40;
    float lineSpacing = 0;
    float offCharX = 8;
    bool isCustomWidthToNewLine = false;
    float customWidthToNewLine = 100;
    bool isNeedOutLine = false;
    engine::Color32 outLineColor{0, 0, 0, 255};
    engine::Color32 tColor{0, 0, 0, 255};
    int horizontalOverflow = 0;  // 0 wrap, 1 overflow
    int verticalOverflow = 0;    // 0 truncate, 1 overflow
    int alignment = 0;           // text anchor 0..8
    engine::Vector2 rectSize;
    engine::Vector2 pivot{0.5f, 0.5f};
    bool operator==(const RichTextLayoutSettings&) const = default;
};

// Where a line begins: the walk's position and state right after the break that opened it.
// A later layout resumes the walk at a line before an edit, and takes the old lines again from
// a line past it whose start it reaches in the same state.
struct RichTextLineStart {
    std::size_t i = 0;
    float totalWidth = 0, totalHeight = 0;
    float charW = 0, advanceX = 0, offcharX = 0;
    int fontStyle = 0, fontSize = 0;
    engine::Color sclr, eclr;
    std::optional<RichTextWireData> underWire, deleteWire;
    std::optional<RichTextLinkData> link;
    // The widest line before this one (not part of the state the lines after depend on).
    float preferredWidth = 0;
    bool SameWalk(const RichTextLineStart& o) const {
        return totalWidth == o.totalWidth && totalHeight == o.totalHeight && charW == o.charW &&
               advanceX == o.advanceX && offcharX == o.offcharX && fontStyle == o.fontStyle && fontSize == o.fontSize &&
               sclr == o.sclr && eclr == o.eclr && underWire == o.underWire && deleteWire == o.deleteWire &&
               link == o.link;
    }
};

class RichTextLayout {
public:
    using AssetTable = std::unordered_map<std::u16string, RichTextAssetData>;

    // Lays the text out into lines(); false (and no lines) without a glyph source. After an
    // edit of the text last laid out (same glyphs, settings and pictures) only the lines from
    // the edit until the walk is back in step with the old lines are laid out again; the lines
    // are those a layout from scratch gives.
    bool UpdateLines(RichTextGlyphSource* glyphs, const RichTextLayoutSettings& settings, std::u16string_view text,
                     const RichTextParser::Mask& mask, const RichTextParser::ParamMap& params,
                     const AssetTable& assets);
    // The quads of every line as a mesh: four vertices and two triangles per quad, an outline
    // (four shifted copies) before each glyph quad when it is on.
    void PopulateMesh(engine::ui::VertexHelper& vh, const RichTextLayoutSettings& settings) const;

    const std::vector<RichTextLineData>& lines() const { return lines_; }
    std::vector<RichTextLineData>& lines() { return lines_; }
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }
    void Clear() {
        lines_.clear();
        starts_.clear();
        preferredWidth_ = preferredHeight_ = totalHeight_ = 0;
        cut_ = false;
        last_ = {};
    }
    // The next layout starts from scratch: what it was made from may have changed unseen (a
    // glyph source replaced by another at the same address).
    void StartAfresh() { last_ = {}; }
    // How many lines the last layout walked (the rest it kept from the layout before).
    std::size_t linesLaidOut() const { return linesLaidOut_; }

private:
    // What the last layout was made from, to tell what an edit leaves as it was.
    struct Source {
        RichTextGlyphSource* glyphs = nullptr;
        std::uint64_t generation = 0;
        RichTextLayoutSettings settings;
        std::u16string text;
        RichTextParser::Mask mask;
        AssetTable assets;
    };
    void LayOut(RichTextGlyphSource& glyphs, const RichTextLayoutSettings& settings, std::u16string_view text,
                const RichTextParser::Mask& mask, const RichTextParser::ParamMap& params, const AssetTable& assets);
    bool LayOutEdit(RichTextGlyphSource& glyphs, const RichTextLayoutSettings& settings, std::u16string_view text,
                    const RichTextParser::Mask& mask, const RichTextParser::ParamMap& params, const AssetTable& assets);
    // Places the lines; false when a kept line [0, keptBefore) or [keptFrom, end) would move.
    bool Align(const RichTextLayoutSettings& settings, std::size_t keptBefore, std::size_t keptFrom);

    std::vector<RichTextLineData> lines_;
    std::vector<RichTextLineStart> starts_;  // one per line opened; [0] is the start of the text
    float preferredWidth_ = 0, preferredHeight_ = 0, totalHeight_ = 0;
    bool cut_ = false;
    std::size_t linesLaidOut_ = 0;
    Source last_;
};

}  // namespace hall
