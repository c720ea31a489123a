#pragma once
// Font: a face from a font file (or the built-in Liberation Sans behind "Arial.ttf") with the
// fallback faces every font shares (Noto Sans CJK, then Noto Color Emoji), and one dynamic glyph
// atlas that holds what has been asked for, at each size and style.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_factory.h"
#include "engine/core/delegate.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/text/font_face.h"
#include "engine/ui/text/font_types.h"
#include "engine/ui/text/glyph_atlas.h"

namespace engine::ui {

class Font : public Object {
public:
    static constexpr std::string_view kBuiltinName = "Arial.ttf";
    // Pixel sizes are kept to this, so one glyph always fits the atlas.
    static constexpr int kMaxPixelSize = 1024;
    static constexpr int kDefaultSize = 16;
    // Archives hand out .ttf and .otf entries as fonts.
    static constexpr AssetType kAssetType = AssetType::Font;

    // The engine's built-in font. "Arial.ttf" (or "Arial") is Liberation Sans, metric-compatible;
    // any other name is logged and answered with it too.
    static std::shared_ptr<Font> GetBuiltin(std::string_view name = kBuiltinName);
    // A font from a .ttf/.otf file's bytes. Bytes FreeType cannot read are logged, and the font
    // then draws with the built-in face, so text stays readable.
    static std::shared_ptr<Font> FromMemory(std::string name, std::vector<std::uint8_t> bytes);
    // Named after the file, without its folder and extension.
    static std::shared_ptr<Font> FromFile(const std::string& path);

    // Raised after any font's atlas was cleared or resized: UVs handed out before are stale.
    static inline Delegate<void(Font*)> textureRebuilt;

    bool dynamic() const { return true; }
    // The size requests of size 0 mean.
    int fontSize() const { return kDefaultSize; }
    const std::shared_ptr<Texture2D>& texture() const { return atlas_.texture(); }
    // The UI material with the atlas as its main texture.
    const std::shared_ptr<Material>& material() const { return material_; }
    // Line metrics of the main face at a pixel size (0: fontSize()).
    float GetLineHeight(int size = 0) const;
    float GetAscent(int size = 0) const;
    float GetDescent(int size = 0) const;
    int lineHeight() const { return static_cast<int>(GetLineHeight() + 0.5f); }
    int ascent() const { return static_cast<int>(GetAscent() + 0.5f); }
    // Whether the face or a fallback draws the character.
    bool HasCharacter(char32_t c) const;
    // The face drawing the regular style is not the file's own (it was unreadable).
    bool usesBuiltinFallback() const { return usesBuiltin_; }

    // Puts the characters of the UTF-8 text into the atlas at the size (0: fontSize()) and style.
    void RequestCharactersInTexture(std::string_view characters, int size = 0, FontStyle style = FontStyle::Normal);
    // False when the character was not requested at that size and style since the atlas was
    // last rebuilt.
    bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size = 0, FontStyle style = FontStyle::Normal) const;

    // What the text generator works with.
    struct FaceChoice {
        FontFace* face = nullptr;
        std::uint8_t faceId = 0;
        bool syntheticBold = false, syntheticItalic = false;
        bool operator==(const FaceChoice&) const = default;
    };
    struct Glyph {
        AtlasRect rect;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        int advance = 0;
        bool colored = false;
    };
    // The face that draws `c` in the style: the font's own, then the fallbacks; the font's own
    // (its missing-glyph box) when none has it. Null face when no face could be loaded at all.
    FaceChoice FaceFor(char32_t c, FontStyle style) const;
    static std::uint64_t GlyphKey(const FaceChoice& face, std::uint32_t glyph, int pixelSize);
    // Makes every glyph present, clearing the atlas first when they do not fit otherwise;
    // raises textureRebuilt afterwards when the atlas was cleared or resized.
    void EnsureGlyphs(std::span<const std::uint64_t> keys);
    const Glyph* FindGlyph(std::uint64_t key) const;
    // Atlas coordinates of a texel corner.
    Vector2 UV(int x, int y) const;
    // Moves every time the atlas is cleared or resized.
    std::uint64_t atlasGeneration() const { return atlasGeneration_; }

    Font(std::string name, std::shared_ptr<FontFace> regular);

private:
    static std::shared_ptr<Font> MakeBuiltin();
    FontFace* FaceById(int faceId) const;
    // Renders and packs one glyph; false when the atlas has no room left.
    bool AddGlyph(std::uint64_t key);

    std::shared_ptr<FontFace> faces_[4];  // by FontStyle; only regular is always there
    bool usesBuiltin_ = false;
    GlyphAtlas atlas_;
    std::shared_ptr<Material> material_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, std::uint64_t> charGlyphs_;  // character, size, style -> glyph key
    std::uint64_t atlasGeneration_ = 0;
    bool reportedFull_ = false;
};

}  // namespace engine::ui
