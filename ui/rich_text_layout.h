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
};

struct RichTextLinkData {
    // The rectangle's edges, set one by one as the layout goes.
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::u16string arg;
    engine::Rect rect() const { return engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax); }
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
};

class RichTextLayout {
public:
    using AssetTable = std::unordered_map<std::u16string, RichTextAssetData>;

    // Lays the text out into lines(); false (and no lines) without a glyph source.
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
        preferredWidth_ = preferredHeight_ = 0;
    }

private:
    void Align(const RichTextLayoutSettings& settings);

    std::vector<RichTextLineData> lines_;
    float preferredWidth_ = 0, preferredHeight_ = 0;
};

}  // namespace hall
