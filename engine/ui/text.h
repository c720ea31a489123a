#pragma once
// Text: a maskable graphic that draws a string with the text generator, one quad per visible
// character, and reports its preferred size to layout groups.
#include <memory>
#include <string>

#include "engine/core/delegate.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/text_generator.h"
#include "engine/ui/text_anchor.h"

namespace engine::ui {

class Text : public MaskableGraphic, public ILayoutElement {
public:
    Text();
    ~Text() override;

    const std::string& text() const { return text_; }
    void set_text(std::string value);
    // The built-in "Arial.ttf" until set; null draws with the built-in font (and says so once).
    Font* font() const { return font_.get(); }
    const std::shared_ptr<Font>& fontShared() const { return font_; }
    void set_font(std::shared_ptr<Font> font);
    int fontSize() const { return fontSize_; }
    void set_fontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle style);
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor anchor);
    bool supportRichText() const { return richText_; }
    void set_supportRichText(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float spacing);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void set_horizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void set_verticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return bestFit_; }
    void set_resizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return minSize_; }
    void set_resizeTextMinSize(int size);
    int resizeTextMaxSize() const { return maxSize_; }
    void set_resizeTextMaxSize(int size);
    // While set, atlas rebuilds of the font do not mark the text dirty (code that rebuilds the
    // mesh itself sets it around its own generation).
    bool disableFontTextureRebuiltCallback() const { return ignoreAtlasRebuild_; }
    void set_disableFontTextureRebuiltCallback(bool on) { ignoreAtlasRebuild_ = on; }

    // Generator pixels per local unit: the canvas's scale factor, so glyphs are rasterised at
    // the size they are shown.
    float pixelsPerUnit() const;
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    static Vector2 GetTextAnchorPivot(TextAnchor anchor) { return TextGenerator::TextAnchorPivot(anchor); }
    // The generator of the last mesh (its vertices are in generator pixels).
    TextGenerator& cachedTextGenerator() { return generator_; }
    TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }

    // The font's atlas.
    Texture* mainTexture() const override;
    // The font's atlas was rebuilt: the quads' coordinates are stale.
    void FontTextureChanged();

    // Layout: the text's natural width, and its height when wrapped at the rect's width.
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    // The font to draw with: the one set, else the built-in one.
    std::shared_ptr<Font> drawingFont() const;
    void Changed();

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    bool ignoreAtlasRebuild_ = false;
    bool populating_ = false;
    mutable bool reportedNoFont_ = false;

    TextGenerator generator_;
    mutable TextGenerator layoutGenerator_;
    Delegate<void(Font*)> onAtlasRebuilt_;
};

}  // namespace engine::ui
