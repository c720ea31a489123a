/*
 * Turns a string and its style into glyph quads and preferred sizes. The style setters only mark
 * the graphic dirty; the work happens in OnPopulateMesh, which bundles the style into generation
 * settings, runs the generator and converts its pixel output to local units. Measuring passes the
 * same kind of settings to a second generator, so it leaves the mesh's vertices alone. While
 * enabled, the text listens for font atlas rebuilds, because those make its texture coordinates
 * stale.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Text::Text() : font_(Font::GetBuiltin()) {
    // Kept as a member so that the same delegate can be added and later removed. Comparing with
    // drawingFont lets a text that has fallen back to the built-in font follow that font's atlas
    // too.
    onAtlasRebuilt_ = Delegate<void(Font*)>([this](Font* rebuilt) {
        if (rebuilt && rebuilt == drawingFont().get()) FontTextureChanged();
    });
}

// The delegate captures this, so it must be gone from the static event before the object is.
Text::~Text() { Font::textureRebuilt -= onAtlasRebuilt_; }

void Text::OnEnable() {
    MaskableGraphic::OnEnable();
    Font::textureRebuilt += onAtlasRebuilt_;
}

void Text::OnDisable() {
    Font::textureRebuilt -= onAtlasRebuilt_;
    MaskableGraphic::OnDisable();
}

void Text::Changed() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_text(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    Changed();
}

void Text::set_font(std::shared_ptr<Font> font) {
    if (font == font_) return;
    font_ = std::move(font);
    // Lets the next null or destroyed font be reported again.
    reportedNoFont_ = false;
    SetAllDirty();
}

namespace {
template <class T>
bool Assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void Text::set_fontSize(int value) {
    if (Assign(fontSize_, value)) Changed();
}
void Text::set_fontStyle(FontStyle value) {
    if (Assign(fontStyle_, value)) Changed();
}
void Text::set_alignment(TextAnchor value) {
    if (Assign(alignment_, value)) Changed();
}
void Text::set_supportRichText(bool value) {
    if (Assign(richText_, value)) Changed();
}
void Text::set_lineSpacing(float value) {
    if (Assign(lineSpacing_, value)) Changed();
}
void Text::set_horizontalOverflow(HorizontalWrapMode value) {
    if (Assign(horizontalOverflow_, value)) Changed();
}
void Text::set_verticalOverflow(VerticalWrapMode value) {
    if (Assign(verticalOverflow_, value)) Changed();
}
void Text::set_resizeTextForBestFit(bool value) {
    if (Assign(bestFit_, value)) Changed();
}
void Text::set_resizeTextMinSize(int value) {
    if (Assign(minSize_, value)) Changed();
}
void Text::set_resizeTextMaxSize(int value) {
    if (Assign(maxSize_, value)) Changed();
}

std::shared_ptr<Font> Text::drawingFont() const {
    if (font_ && font_->alive()) return font_;
    // Drawing and measuring both come through here repeatedly, so the flag holds the warning to
    // one per assigned font.
    if (!reportedNoFont_) {
        reportedNoFont_ = true;
        Debug::LogWarning("Text " + (gameObject() ? gameObject()->name() : std::string()) + ": no font; drawing with " +
                          std::string(Font::kBuiltinName));
    }
    return Font::GetBuiltin();
}

// The result is above zero even without a canvas or with a zero scale, because OnPopulateMesh and
// the preferred sizes divide by it.
float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    const float scale = c ? c->scaleFactor() : 1.0f;
    return scale > 0 ? scale : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = drawingFont();
    s.color = color();
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.scaleFactor = pixelsPerUnit();
    s.textAnchor = alignment_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = minSize_;
    s.resizeTextMaxSize = maxSize_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.generationExtents = extents;
    RectTransform* rt = rectTransform();
    s.pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    return s;
}

Texture* Text::mainTexture() const {
    const auto font = drawingFont();
    return font ? font->texture().get() : MaskableGraphic::mainTexture();
}

void Text::FontTextureChanged() {
    // A rebuild raised from inside this text's own Populate call comes back here through the
    // delegate; populating_ keeps it from marking the mesh dirty while it is being built.
    if (ignoreAtlasRebuild_ || populating_) return;
    generator_.Invalidate();
    // Layout is left alone: the glyphs have moved in the atlas but keep their sizes.
    SetVerticesDirty();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    RectTransform* rt = rectTransform();
    const Rect rect = rt ? rt->rect() : Rect();
    const TextGenerationSettings settings = GetGenerationSettings(rect.size());
    // The generator packs every glyph before it makes quads, so a rebuild it causes leaves this
    // mesh valid; only other texts need to hear of it.
    populating_ = true;
    generator_.Populate(text_, settings);
    populating_ = false;

    // At a scale factor of 2, a generator x of 30 becomes 15 local units. The snap is already in
    // local units, so it is added after the scaling.
    const float unitsPerPixel = 1.0f / settings.scaleFactor;
    // Snaps the alignment's reference point to whole pixels, and the glyphs with it.
    const Vector2 pivot = GetTextAnchorPivot(alignment_);
    const Vector2 ref{rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
    const Vector2 snap = PixelAdjustPoint(ref) - ref;
    const auto& verts = generator_.verts();
    UIVertex quad[4];
    // Written as i + 3 because size() - 3 would wrap round for an empty, unsigned count.
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        for (int k = 0; k < 4; ++k) {
            quad[k] = verts[i + k];
            quad[k].position.x = quad[k].position.x * unitsPerPixel + snap.x;
            quad[k].position.y = quad[k].position.y * unitsPerPixel + snap.y;
        }
        vh.AddUIVertexQuad(quad);
    }
}

float Text::preferredWidth() const {
    TextGenerationSettings s = GetGenerationSettings({0, 0});
    // With best fit on, the text would be measured at a size fitted to the zero extents and not at
    // its own font size. The generator answers in pixels, hence the division: 60 at scale 2 is 30
    // units.
    s.resizeTextForBestFit = false;
    return layoutGenerator_.GetPreferredWidth(text_, s) / s.scaleFactor;
}

// Depends on the rect's current width, so the width has to be settled before the height is asked
// for.
float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    TextGenerationSettings s = GetGenerationSettings({rt ? rt->rect().width : 0.0f, 0});
    s.resizeTextForBestFit = false;
    return layoutGenerator_.GetPreferredHeight(text_, s) / s.scaleFactor;
}

}  // namespace engine::ui
