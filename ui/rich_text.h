/*
 * Ties the rich-text parser, the line layout and the canvas graphic together in one component.
 * Setters keep the source text and the layout settings; a parse result is held as text plus a code
 * array, a parameter map and a picture list, and layout_ turns these into placed lines. The
 * preferred sizes given to parent layouts are read straight from that last layout. The codes and
 * parameters refer to positions in the parsed text, so text, mask, parameters and picture table
 * have to belong to the same parse when lines are built.
 */
#pragma once
// RichText: a maskable UI graphic that draws the hall's rich-text markup with its own layout
// (colours with a per-glyph gradient, bold, italic, sizes, underlines, strike-through, links
// and inline pictures loaded from archives), reports its preferred size to layouts and hands
// link clicks to a script callback.
#include <memory>
#include <string>

#include "engine/core/delegate.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/text/font.h"
#include "scripting/delegate_types.h"
#include "ui/rich_text_layout.h"
#include "ui/rich_text_parser.h"

namespace hall {

// The empty marker on every picture object a RichText creates.
class RichTextAssetIdentify : public engine::Behaviour {};

class RichText : public engine::ui::MaskableGraphic,
                 public engine::ui::ILayoutElement,
                 public engine::ui::IPointerClickHandler,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler,
                 public engine::ui::IBeginDragHandler,
                 public engine::ui::IEndDragHandler {
public:
    using CharType = RichTextCharType;
    using WireType = RichTextWireType;
    using CharData = RichTextCharData;
    using WireData = RichTextWireData;
    using LinkData = RichTextLinkData;
    using AssetData = RichTextAssetData;
    using LineData = RichTextLineData;
    using StringDelegate = delegates::RichTextDelegateUtil::StringDelegate;

    static constexpr const char* kDefaultRefHeightGoName = "ZyqRichTextRefHeightGo";
    static constexpr const char* kAssetMissingLog =
        "===============RichText.LoadAsset asset not exit!!! 资源不存在！！！：";

    RichText();
    ~RichText() override;

    // Script properties (UTF-8 at this boundary; the layout works in UTF-16 units).
    std::string text() const;
    void set_text(const std::string& value);
    // The base text colour (script property `color`), kept as a 32-bit colour.
    engine::Color tColor() const;
    void set_tColor(const engine::Color& c);
    const std::shared_ptr<engine::ui::Font>& font() const { return font_; }
    void set_font(std::shared_ptr<engine::ui::Font> font);
    // The base size: text outside a size tag uses it, and a closing size tag returns to it, not to
    // the size of an enclosing tag.
    int fontSize() const { return settings_.fontSize; }
    void set_fontSize(int size);
    // Smallest height of a line; taller glyphs or pictures raise it for their own line only.
    float lineHeght() const { return settings_.lineHeght; }
    void set_lineHeght(float v);
    // Added after each line, but taken off again behind the last one in the preferred height: two
    // lines of 20 with spacing 5 prefer 45.
    float lineSpacing() const { return settings_.lineSpacing; }
    void set_lineSpacing(float v);
    float offCharX() const { return settings_.offCharX; }
    void set_offCharX(float v);
    int maxChars() const { return maxChars_; }
    void set_maxChars(int v);
    bool isAutoAdaptiveWidthHeight() const { return autoSize_; }
    void set_isAutoAdaptiveWidthHeight(bool on);
    bool isCustomWidthToNewLine() const { return settings_.isCustomWidthToNewLine; }
    void set_isCustomWidthToNewLine(bool on);
    // Replaces the rectangle's width as wrap limit while isCustomWidthToNewLine is on.
    float customWidthToNewLine() const { return settings_.customWidthToNewLine; }
    void set_customWidthToNewLine(float v);
    // Costs four extra quads per glyph; underlines and strike-throughs get no outline.
    bool isNeedOutLine() const { return settings_.isNeedOutLine; }
    void set_isNeedOutLine(bool on);
    engine::Color outLineColor() const;
    void set_outLineColor(const engine::Color& c);
    // 0 wraps at the limit; with another value only line feeds break a line.
    int horizontalOverflow() const { return settings_.horizontalOverflow; }
    void set_horizontalOverflow(int mode);
    // 0 drops the first line that would pass the rectangle's height and what follows it; another
    // value keeps them.
    int verticalOverflow() const { return settings_.verticalOverflow; }
    void set_verticalOverflow(int mode);
    bool enableRichText() const { return enableRichText_; }
    void set_enableRichText(bool on);
    // 0 to 8, counted row by row from the top left, so 5 is the middle row at the right. Another
    // value places the lines from the local origin.
    int alignment() const { return settings_.alignment; }
    void set_alignment(int anchor);
    const StringDelegate& onLinkClick() const { return onLinkClick_; }
    // Holds one delegate; setting another replaces it.
    void set_onLinkClick(StringDelegate d) { onLinkClick_ = std::move(d); }
    const std::string& refHeightGoName() const { return refHeightGoName_; }
    void set_refHeightGoName(std::string name) { refHeightGoName_ = std::move(name); }

    // Layout element.
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    // Answers from the last layout without starting a new one, so it is only as current as that
    // layout.
    float preferredWidth() const override { return layout_.preferredWidth(); }
    float preferredHeight() const override { return layout_.preferredHeight(); }
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }
    engine::Texture* mainTexture() const override;

    void ParseText();
    void PreLoadAsset();
    std::shared_ptr<engine::Sprite> LoadAsset(const std::string& assetPath, const std::string& bundleName);
    void UpdateLines();
    void UpdateAssetGo();
    void ClearAssetGo();

    // Results, read by tests and the frame update.
    const std::u16string& parsedText() const { return parsedText_; }
    const RichTextParser::Mask& strMask() const { return strMask_; }
    const RichTextParser::ParamMap& paramDict() const { return paramDict_; }
    const RichTextPreloadList& preLoadAssetDic() const { return preLoadAssetDic_; }
    const RichTextLayout::AssetTable& assetDataDict() const { return assetDataDict_; }
    // Refers into layout_, whose next run may move or clear the lines; keep no element of it
    // across a layout.
    const std::vector<LineData>& lines() const { return layout_.lines(); }
    bool isPopulateMeshDone() const { return populateMeshDone_; }
    bool isDrag() const { return drag_; }
    // How often the text was parsed and laid out (a parse is the costly half).
    int parseCount() const { return parseCount_; }
    int layoutCount() const { return layoutCount_; }
    // Metrics from another source than the font (tests use fixed metrics).
    void SetGlyphSourceForTests(std::unique_ptr<RichTextGlyphSource> source);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    void OnPointerDown(engine::ui::PointerEventData&) override {}
    void OnPointerUp(engine::ui::PointerEventData&) override {}
    void OnBeginDrag(engine::ui::PointerEventData&) override { drag_ = true; }
    void OnEndDrag(engine::ui::PointerEventData&) override { drag_ = false; }

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    RichTextLayoutSettings CurrentSettings() const;
    void ApplyAutoSize();

    // Kept in UTF-16.
    std::u16string text_;
    std::shared_ptr<engine::ui::Font> font_;
    // The layout remembers this source by address and generation; if either differs, no old line
    // is reused.
    std::unique_ptr<RichTextGlyphSource> glyphs_;
    bool glyphsForTests_ = false;
    RichTextLayoutSettings settings_;
    int maxChars_ = 1000;
    bool enableRichText_ = true;
    bool autoSize_ = false;
    std::string refHeightGoName_ = kDefaultRefHeightGoName;
    StringDelegate onLinkClick_;

    std::u16string parsedText_;
    bool parsedRich_ = true;  // the switch parsedText_ was parsed with
    // One packed entry per UTF-16 unit: 0 for no tag, otherwise the code and length of the tag
    // that starts there.
    RichTextParser::Mask strMask_;
    // Tag arguments, keyed by the unit at which the tag starts.
    RichTextParser::ParamMap paramDict_;
    RichTextPreloadList preLoadAssetDic_;
    // Keyed by a picture tag's whole argument, options included, so one picture used with two
    // sizes needs two entries.
    RichTextLayout::AssetTable assetDataDict_;
    // Also remembers its last input, which lets a text edit reuse the lines it does not touch.
    RichTextLayout layout_;

    bool fontTextureDirty_ = false;
    bool populateMeshDone_ = false;
    bool drag_ = false;
    bool subscribed_ = false;
    bool reportedNoFont_ = false;
    int parseCount_ = 0, layoutCount_ = 0;
    engine::Delegate<void(engine::ui::Font*)> onAtlasRebuilt_;
};

}  // namespace hall
