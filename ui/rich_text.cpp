/*
 * Draws text with inline pictures and clickable links. Text changes pass through two stages:
 * ParseText turns the UTF-16 source into plain text, masks, parameters and loaded pictures, and
 * UpdateLines lays that out and marks the mesh dirty. Setters that affect only the layout skip the
 * first stage. OnPopulateMesh emits the mesh and raises a flag, and the next Update creates the
 * picture objects, which keeps scene changes out of the mesh pass. Clicks are matched against the
 * link rectangles of the current layout.
 */
#include "ui/rich_text.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/utf8.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/resource_manager.h"
#include "ui/utf16_text.h"

namespace hall {

using engine::Color;
using engine::Color32;
using engine::Vector2;
namespace eui = engine::ui;

// Only raises a flag, and only for this text's font; Update does the new layout. A rebuild
// signalled in the middle of a layout therefore does not start another one inside it.
RichText::RichText() {
    onAtlasRebuilt_ = engine::Delegate<void(eui::Font*)>([this](eui::Font* rebuilt) {
        if (rebuilt && rebuilt == font_.get()) fontTextureDirty_ = true;
    });
}

RichText::~RichText() {
    // Covers an object that never got OnDestroy; the static event would otherwise keep a delegate
    // that points at freed memory.
    if (subscribed_) eui::Font::textureRebuilt -= onAtlasRebuilt_;
}

std::string RichText::text() const { return ToUtf8(text_); }

void RichText::set_text(const std::string& value) {
    // Ill-formed bytes (and encoded surrogates) are drawn as U+FFFD; say so once per text.
    if (!engine::utf8::IsWellFormed(value))
        engine::Debug::LogWarning("RichText: the text is not valid UTF-8; bad bytes are shown as U+FFFD");
    text_ = ToUtf16(value);
    ParseText();
    UpdateLines();
}

Color RichText::tColor() const { return settings_.tColor.ToColor(); }

void RichText::set_tColor(const Color& c) {
    settings_.tColor = Color32::FromColor(c);
    ParseText();
    UpdateLines();
}

// The parsed text does not depend on the font, so only the layout is redone. A glyph source
// installed for tests stays in use.
void RichText::set_font(std::shared_ptr<eui::Font> font) {
    font_ = std::move(font);
    if (!glyphsForTests_) glyphs_ = MakeFontGlyphSource(font_);
    layout_.StartAfresh();
    UpdateLines();
}

void RichText::set_fontSize(int size) {
    // Zero and negative sizes end up as 1.
    settings_.fontSize = size < 2 ? 1 : size;
    UpdateLines();
}

void RichText::set_lineHeght(float v) {
    settings_.lineHeght = v;
    UpdateLines();
}

void RichText::set_lineSpacing(float v) {
    settings_.lineSpacing = v;
    UpdateLines();
}

void RichText::set_offCharX(float v) {
    settings_.offCharX = v;
    UpdateLines();
}

// The limit is applied to the source text, before tags are matched, so a change needs a new parse
// and not just a new layout. Negative limits become 0.
void RichText::set_maxChars(int v) {
    maxChars_ = v < 0 ? 0 : v;
    ParseText();
    UpdateLines();
}

void RichText::set_isAutoAdaptiveWidthHeight(bool on) {
    autoSize_ = on;
    UpdateLines();
}

void RichText::set_isCustomWidthToNewLine(bool on) {
    settings_.isCustomWidthToNewLine = on;
    UpdateLines();
}

void RichText::set_customWidthToNewLine(float v) {
    settings_.customWidthToNewLine = v;
    UpdateLines();
}

void RichText::set_isNeedOutLine(bool on) {
    settings_.isNeedOutLine = on;
    UpdateLines();
}

Color RichText::outLineColor() const { return settings_.outLineColor.ToColor(); }

void RichText::set_outLineColor(const Color& c) {
    settings_.outLineColor = Color32::FromColor(c);
    // Without an outline the colour is only stored; switching the outline on runs a layout that
    // picks it up.
    if (settings_.isNeedOutLine) UpdateLines();
}

void RichText::set_horizontalOverflow(int mode) {
    settings_.horizontalOverflow = mode;
    UpdateLines();
}

void RichText::set_verticalOverflow(int mode) {
    settings_.verticalOverflow = mode;
    UpdateLines();
}

void RichText::set_enableRichText(bool on) {
    enableRichText_ = on;
    ParseText();
    UpdateLines();
}

void RichText::set_alignment(int anchor) {
    settings_.alignment = anchor;
    UpdateLines();
}

// Passing null returns to the source made from the current font. No layout runs here, so the
// change shows after the next UpdateLines.
void RichText::SetGlyphSourceForTests(std::unique_ptr<RichTextGlyphSource> source) {
    glyphs_ = std::move(source);
    glyphsForTests_ = glyphs_ != nullptr;
    if (!glyphsForTests_) glyphs_ = MakeFontGlyphSource(font_);
    layout_.StartAfresh();
}

// Order of preference: the font's atlas, then the texture of the graphic's own material, then
// plain white.
engine::Texture* RichText::mainTexture() const {
    if (font_ && font_->material() && font_->material()->mainTexture()) return font_->material()->mainTexture().get();
    if (engine::Material* m = material(); m && m->mainTexture()) return m->mainTexture().get();
    return whiteTexture();
}

void RichText::ParseText() {
    if (text_.empty()) {
        parsedText_.clear();
        return;
    }
    ++parseCount_;
    // The cut never splits a surrogate pair: half a character would reach the font.
    std::u16string_view cut = CutUtf16(text_, static_cast<std::size_t>(maxChars_));
    if (cut.empty()) {
        parsedText_.clear();
        strMask_.clear();
        paramDict_.clear();
        preLoadAssetDic_ = {};
    } else if (!parsedText_.empty() && parsedRich_ == enableRichText_) {
        // Usually an edit: only the stretch around the change is matched again.
        parsedText_ =
            RichTextParser::Reparse(cut, enableRichText_, parsedText_, strMask_, paramDict_, preLoadAssetDic_);
    } else {
        parsedText_ = RichTextParser::Parse(cut, enableRichText_, strMask_, paramDict_, preLoadAssetDic_);
    }
    // Reparse builds on the stored result, which is valid only if it was made with the same
    // rich-text switch. Remembering the switch makes the next call fall back to a full Parse after
    // a change.
    parsedRich_ = enableRichText_;
    PreLoadAsset();
}

// Rebuilds the picture table from the keys the parser collected. A picture that cannot be loaded
// gets no entry.
void RichText::PreLoadAsset() {
    assetDataDict_.clear();
    eui::RectTransform* refHeight = nullptr;
    if (engine::Transform* t = transform()) {
        for (int k = 0; k < t->childCount(); ++k) {
            engine::Transform* child = t->GetChild(k);
            // The first direct child with the configured name sets the height for all pictures;
            // without one they keep their texture size.
            if (child && child->gameObject()->name() == refHeightGoName_) {
                refHeight = eui::AsRect(child);
                break;
            }
        }
    }
    for (const auto& [key, code] : preLoadAssetDic_.entries()) {
        std::u16string_view first(key);
        // Only the part before the first blank names the asset, split at its first colon:
        // "icons:ui/coin 1" means archive "icons" and path "ui/coin".
        first = first.substr(0, first.find(u' '));
        const std::size_t colon = first.find(u':');
        // A key without an archive name names no picture.
        if (colon == std::u16string_view::npos) {
            engine::Debug::LogError(std::string(kAssetMissingLog) + ToUtf8(key));
            continue;
        }
        auto sprite = LoadAsset(ToUtf8(first.substr(colon + 1)), ToUtf8(first.substr(0, colon)));
        // LoadAsset has already logged the failure.
        if (!sprite) continue;
        AssetData entry;
        entry.obj = sprite;
        entry.assetPath = key;
        entry.width = sprite->rect().width;
        entry.height = sprite->rect().height;
        // Scales to the reference height and keeps the proportions: 200 by 100 with a reference of
        // 40 becomes 80 by 40. The height check avoids a division by zero.
        if (refHeight && entry.height > 0) {
            const float h = refHeight->sizeDelta().y;
            entry.width = entry.width * (h / entry.height);
            entry.height = h;
        }
        // Stored under the full key, including what follows the blank, so two keys for the same
        // asset get separate entries.
        assetDataDict_[key] = std::move(entry);
    }
}

// Only the name after the last slash goes to the archive, so "ui/coin" loads "coin". The sprite
// covers the whole texture with its pivot in the centre. Failures are logged and return null.
std::shared_ptr<engine::Sprite> RichText::LoadAsset(const std::string& assetPath, const std::string& bundleName) {
    const std::size_t slash = assetPath.rfind('/');
    const std::string assetName = slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
    auto texture = HallFramework::TALMOREX_ResourceManager::LoadAsset<engine::Texture2D>(bundleName, assetName);
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        engine::Debug::LogError(std::string(kAssetMissingLog) + assetPath);
        return nullptr;
    }
    auto sprite = engine::Sprite::Create(
        texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Vector2(0.5f, 0.5f));
    if (!sprite) engine::Debug::LogError(std::string(kAssetMissingLog) + assetPath);
    return sprite;
}

// Adds the rectangle's present size and pivot to a copy, so each layout measures afresh and
// settings_ holds only what the setters stored.
RichTextLayoutSettings RichText::CurrentSettings() const {
    RichTextLayoutSettings s = settings_;
    if (eui::RectTransform* rt = rectTransform()) {
        engine::Rect r = rt->rect();
        s.rectSize = {r.width, r.height};
        s.pivot = rt->pivot();
    }
    return s;
}

void RichText::UpdateLines() {
    ++layoutCount_;
    if (!glyphs_) {
        // Warns the first time, and again whenever laid-out lines are about to be dropped;
        // repeated calls with nothing laid out stay quiet.
        if (!layout_.lines().empty() || !reportedNoFont_) {
            engine::Debug::LogWarning("RichText: no font; the text is not drawn");
            reportedNoFont_ = true;
        }
        layout_.Clear();
        return;
    }
    reportedNoFont_ = false;
    layout_.UpdateLines(glyphs_.get(), CurrentSettings(), parsedText_, strMask_, paramDict_, assetDataDict_);
    SetVerticesDirty();
}

void RichText::OnPopulateMesh(eui::VertexHelper& vh) {
    layout_.PopulateMesh(vh, settings_);
    populateMeshDone_ = true;
}

void RichText::Start() {
    // The built-in font stands in when none was set, so the layout below has a glyph source.
    if (!font_) set_font(eui::Font::GetBuiltin(eui::Font::kBuiltinName));
    if (!subscribed_) {
        eui::Font::textureRebuilt += onAtlasRebuilt_;
        subscribed_ = true;
    }
    // Writing the text back to itself forces a full parse and layout now that the font is in
    // place.
    set_text(text());
}

void RichText::Update() {
    if (populateMeshDone_) {
        // Both flags are lowered before their work starts, so a request raised during that work is
        // kept for the next frame.
        populateMeshDone_ = false;
        UpdateAssetGo();
    }
    if (fontTextureDirty_) {
        fontTextureDirty_ = false;
        UpdateLines();
    }
}

void RichText::OnDestroy() {
    if (subscribed_) {
        eui::Font::textureRebuilt -= onAtlasRebuilt_;
        // Lowered so the destructor does not unsubscribe a second time.
        subscribed_ = false;
    }
    ClearAssetGo();
    layout_.Clear();
    assetDataDict_.clear();
    onLinkClick_ = nullptr;
    MaskableGraphic::OnDestroy();
}

// Line breaks and alignment depend on the rectangle, so a resize needs a new layout but no new
// parse.
void RichText::OnRectTransformDimensionsChange() {
    UpdateLines();
    MaskableGraphic::OnRectTransformDimensionsChange();
}

void RichText::ClearAssetGo() {
    engine::Transform* t = transform();
    if (!t) return;
    // Only the pictures this text made: those of a rich text nested below it are its own, and
    // an inactive one is still ours to remove.
    std::vector<engine::GameObject*> doomed;
    // The children are collected first and removed afterwards, so this loop does not walk a list
    // that is being changed.
    for (int k = 0; k < t->childCount(); ++k) {
        engine::GameObject* child = t->GetChild(k)->gameObject();
        if (child && child->GetComponent<RichTextAssetIdentify>()) doomed.push_back(child);
    }
    for (engine::GameObject* go : doomed) {
        // Hidden at once: the removal itself waits for the end of the frame.
        go->SetActive(false);
        engine::Object::Destroy(go);
    }
}

// Replaces all picture objects with new ones from the current layout; none are reused. Each gets
// the marker component by which ClearAssetGo recognises it next time.
void RichText::UpdateAssetGo() {
    ClearAssetGo();
    engine::Transform* t = transform();
    if (!t) return;
    for (const LineData& line : layout_.lines()) {
        for (const AssetData& a : line.assetDatas) {
            auto go = engine::GameObject::Create("RichTextAsset");
            auto* rt = go->AddComponent<eui::RectTransform>();
            go->AddComponent<eui::Image>()->set_sprite(a.obj);
            go->AddComponent<RichTextAssetIdentify>();
            rt->SetParent(t, false);
            // The pivot is central, so the position set below is that of the picture's middle.
            rt->set_pivot({0.5f, 0.5f});
            // Both anchors sit on the parent's top left corner, so the size delta below is the
            // picture's full size.
            rt->set_anchorMin({0, 1});
            rt->set_anchorMax({0, 1});
            rt->set_localScale({1, 1, 1});
            rt->set_localRotation(engine::Quaternion::identity());
            rt->set_localPosition({a.x + a.offsetX, a.y + a.offsetY, line.z});
            rt->set_sizeDelta({a.width, a.height});
        }
    }
    ApplyAutoSize();
}

void RichText::ApplyAutoSize() {
    if (!autoSize_) return;
    eui::RectTransform* rt = rectTransform();
    if (!rt) return;
    // Only an axis whose overflow mode is 1 follows the text; the other keeps its present extent.
    const bool hOverflow = settings_.horizontalOverflow == 1, vOverflow = settings_.verticalOverflow == 1;
    Vector2 size = rt->rect().size();
    if (hOverflow) size.x = layout_.preferredWidth();
    if (vOverflow) size.y = layout_.preferredHeight();
    if (!hOverflow && !vOverflow) return;
    // Stops a loop: a resize can trigger another layout and mesh, which leads back here, and an
    // unchanged size ends it.
    if (size == rt->rect().size()) return;
    rt->set_sizeDelta(size);
}

// Clicks count only with a link callback set and no drag under way. The camera is looked up by tag
// for each click, and without one the click is dropped.
void RichText::OnPointerClick(eui::PointerEventData& eventData) {
    if (!onLinkClick_ || drag_) return;
    engine::GameObject* camGo = engine::GameObject::FindWithTag("UICamera");
    if (!camGo) return;
    auto* cam = camGo->GetComponent<engine::Camera>();
    if (!cam) return;
    eui::RectTransform* rt = rectTransform();
    if (!rt) return;
    Vector2 local;
    // Link rectangles are in the text's local space, so the screen position has to be converted
    // before the comparison.
    if (!eui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, eventData.position, cam, local)) return;
    for (const LineData& line : layout_.lines()) {
        for (const LinkData& link : line.linkDatas) {
            if (link.rect().Contains(local)) {
                onLinkClick_(ToUtf8(link.arg));
                // The first link hit wins. The callback may set a new text and so replace the
                // lines being walked, which is why nothing is read after it.
                return;
            }
        }
    }
}

}  // namespace hall
