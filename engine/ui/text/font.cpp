/*
 * Finds a face for each character, rasterises its glyph into the font's atlas and hands out
 * metrics and texture coordinates. Glyphs are cached under a packed 64-bit key that holds what
 * AddGlyph needs to render them. RequestCharactersInTexture picks faces, builds keys, has
 * EnsureGlyphs fill the atlas and then records the key of each character for GetCharacterInfo to
 * look up. When the atlas is invalidated or emptied, EnsureGlyphs raises textureRebuilt, and
 * coordinates obtained earlier must be fetched anew.
 */
#include "engine/ui/text/font.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/ui/text/utf8.h"

namespace engine::ui {
namespace {

constexpr int kInitialAtlasSize = 512;
constexpr int kMaxAtlasSize = 4096;
// Ids 0 to 3 are a font's own styles, so the shared fallbacks continue from 4. A glyph key gives
// the id three bits, which leaves room up to 7.
constexpr int kCjkFace = 4, kEmojiFace = 5;

constexpr const char* kLiberationDir = "/usr/share/fonts/truetype/liberation/";
// Indexed by the numeric font style, so the order must stay regular, bold, italic, bold italic.
constexpr const char* kLiberationFiles[4] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                             "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"};
constexpr const char* kCjkPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kCjkIndex = 2;  // Noto Sans CJK SC in the collection
constexpr const char* kEmojiPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// The system faces every font shares, each loaded once on first use.
struct SharedFaces {
    std::shared_ptr<FontFace> liberation[4];
    std::shared_ptr<FontFace> cjk, emoji;
    // Separate from the pointers: a face that failed to load stays null, and without the flag each
    // lookup would read the disk and log again.
    bool liberationTried[4] = {};
    bool cjkTried = false, emojiTried = false;
};

SharedFaces& Shared() {
    // Allocated and never freed, so the faces outlive static destruction at exit.
    static SharedFaces* faces = new SharedFaces();
    return *faces;
}

std::shared_ptr<FontFace> LoadSystemFace(const std::string& path, int index, const char* package) {
    std::string error;
    auto face = FontFace::LoadFile(path, index, error);
    if (!face) Debug::LogError("Font: cannot load " + path + " (" + error + "); install " + package);
    return face;
}

const std::shared_ptr<FontFace>& Liberation(int style) {
    auto& s = Shared();
    if (!s.liberationTried[style]) {
        s.liberationTried[style] = true;
        s.liberation[style] =
            LoadSystemFace(std::string(kLiberationDir) + kLiberationFiles[style], 0, "fonts-liberation");
    }
    return s.liberation[style];
}

FontFace* CjkFace() {
    auto& s = Shared();
    if (!s.cjkTried) {
        s.cjkTried = true;
        s.cjk = LoadSystemFace(kCjkPath, kCjkIndex, "fonts-noto-cjk");
    }
    return s.cjk.get();
}

FontFace* EmojiFace() {
    auto& s = Shared();
    if (!s.emojiTried) {
        s.emojiTried = true;
        s.emoji = LoadSystemFace(kEmojiPath, 0, "fonts-noto-color-emoji");
    }
    return s.emoji.get();
}

// Unpacks what GlyphKey packs: glyph index in bits 0-31, pixel size in 32-43, synthetic bold in
// 44, synthetic italic in 45, face id in 46-48. Both sides must change together.
int KeySize(std::uint64_t key) { return static_cast<int>((key >> 32) & 0xFFF); }
std::uint32_t KeyGlyph(std::uint64_t key) { return static_cast<std::uint32_t>(key); }
bool KeyBold(std::uint64_t key) { return ((key >> 44) & 1) != 0; }
bool KeyItalic(std::uint64_t key) { return ((key >> 45) & 1) != 0; }
int KeyFace(std::uint64_t key) { return static_cast<int>((key >> 46) & 7); }

// The code point takes bits 0-20, enough for Unicode's highest, 0x10FFFF; the size starts at bit
// 21 and the style at bit 33. Callers pass the size through ClampSize first, since one above 4095
// would run into the style bits.
std::uint64_t CharKey(char32_t c, int size, FontStyle style) {
    return static_cast<std::uint64_t>(c) | (static_cast<std::uint64_t>(size) << 21) |
           (static_cast<std::uint64_t>(style) << 33);
}

int ClampSize(int size) { return std::clamp(size, 1, Font::kMaxPixelSize); }

// Archive entries .ttf and .otf become fonts once this layer is linked in.
const bool kFontAssetsRegistered = [] {
    RegisterAssetMaker(AssetType::Font,
                       {[](std::string name, std::vector<std::uint8_t> bytes) -> std::shared_ptr<Object> {
                            return Font::FromMemory(std::move(name), std::move(bytes));
                        },
                        [](const Object* object) { return dynamic_cast<const Font*>(object) != nullptr; }});
    return true;
}();

}  // namespace

Font::Font(std::string name, std::shared_ptr<FontFace> regular)
    : Object(std::move(name)), atlas_(kInitialAtlasSize, kMaxAtlasSize) {
    faces_[0] = std::move(regular);
    // Each font needs a material of its own because it binds its own atlas texture.
    material_ = Material::DefaultUI() ? Material::DefaultUI()->Clone() : Material::Create();
    material_->set_name("Font Material");
    material_->set_mainTexture(atlas_.texture());
}

std::shared_ptr<Font> Font::MakeBuiltin() {
    auto font = std::make_shared<Font>(std::string(kBuiltinName), Liberation(0));
    // A style whose file failed to load leaves a null slot, and FaceFor then synthesises it from
    // the regular face.
    for (int style = 1; style < 4; ++style) font->faces_[style] = Liberation(style);
    return font;
}

std::shared_ptr<Font> Font::GetBuiltin(std::string_view name) {
    // Kept for the whole process (never destroyed at exit, when devices are already gone).
    static auto* builtin = new std::shared_ptr<Font>();
    if (name != kBuiltinName && name != "Arial") {
        Debug::LogWarning("Font: no built-in font named \"" + std::string(name) + "\"; using " +
                          std::string(kBuiltinName));
    }
    if (!*builtin || !(*builtin)->alive()) *builtin = MakeBuiltin();
    return *builtin;
}

std::shared_ptr<Font> Font::FromMemory(std::string name, std::vector<std::uint8_t> bytes) {
    std::string error;
    // FreeType reads from the buffer a memory face was opened on for as long as the face lives, so
    // the bytes go in under shared ownership.
    auto face = FontFace::Load(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), 0, error);
    if (face && face->colorBitmaps()) {
        // A text face is needed for line metrics; a colour-only font is drawn as a fallback would be.
        error = "a colour bitmap font cannot be a text font";
        face.reset();
    }
    if (face) return std::make_shared<Font>(std::move(name), std::move(face));
    Debug::LogError("Font: " + name + " is not a usable font (" + error + "); drawing it with " +
                    std::string(kBuiltinName));
    // A failed load still yields a font object, under the requested name but with the shared
    // regular face, so the result is not null.
    auto font = std::make_shared<Font>(std::move(name), Liberation(0));
    font->usesBuiltin_ = true;
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    std::string error;
    auto face = FontFace::LoadFile(path, 0, error);
    if (face && !face->colorBitmaps()) return std::make_shared<Font>(AssetObjectName(path), std::move(face));
    Debug::LogError("Font: " + path + " is not a usable font (" + (face ? "colour bitmaps only" : error) +
                    "); drawing it with " + std::string(kBuiltinName));
    auto font = std::make_shared<Font>(AssetObjectName(path), Liberation(0));
    font->usesBuiltin_ = true;
    return font;
}

float Font::GetLineHeight(int size) const {
    // A size of zero or less means the font's default size. The regular face answers whatever the
    // style, and without one the result is 0.
    return faces_[0] ? faces_[0]->MetricsAt(size > 0 ? size : fontSize()).lineHeight : 0.0f;
}
float Font::GetAscent(int size) const {
    return faces_[0] ? faces_[0]->MetricsAt(size > 0 ? size : fontSize()).ascent : 0.0f;
}
float Font::GetDescent(int size) const {
    return faces_[0] ? faces_[0]->MetricsAt(size > 0 ? size : fontSize()).descent : 0.0f;
}

FontFace* Font::FaceById(int faceId) const {
    if (faceId < 4) return faces_[faceId].get();
    return faceId == kCjkFace ? CjkFace() : EmojiFace();
}

// Tries the font's face for the style, or its regular face with synthetic bold and italic if that
// style has none, then CJK, then emoji. A bold U+4E2D missing from the font but present in the CJK
// face returns that face with synthetic bold; emoji are never synthesised. If nothing matches, the
// font's own face comes back and its glyph index is 0, the missing-glyph shape. The face is null
// when the font has none, so callers check it.
Font::FaceChoice Font::FaceFor(char32_t c, FontStyle style) const {
    const int s = static_cast<int>(style);
    FaceChoice own;
    if (faces_[s]) {
        own = {faces_[s].get(), static_cast<std::uint8_t>(s), false, false};
    } else if (faces_[0]) {
        own = {faces_[0].get(), 0, IsBold(style), IsItalic(style)};
    }
    // Tested before the fallbacks because their getters load font files on first use.
    if (own.face && own.face->GlyphIndex(c) != 0) return own;
    if (FontFace* cjk = CjkFace(); cjk && cjk->GlyphIndex(c) != 0)
        return {cjk, kCjkFace, IsBold(style), IsItalic(style)};
    if (FontFace* emoji = EmojiFace(); emoji && emoji->GlyphIndex(c) != 0) return {emoji, kEmojiFace, false, false};
    return own;
}

bool Font::HasCharacter(char32_t c) const {
    const FaceChoice f = FaceFor(c, FontStyle::Normal);
    // FaceFor also returns a face when nothing matched, so the index is checked again.
    return f.face && f.face->GlyphIndex(c) != 0;
}

std::uint64_t Font::GlyphKey(const FaceChoice& face, std::uint32_t glyph, int pixelSize) {
    return static_cast<std::uint64_t>(glyph) | (static_cast<std::uint64_t>(ClampSize(pixelSize) & 0xFFF) << 32) |
           (static_cast<std::uint64_t>(face.syntheticBold) << 44) |
           (static_cast<std::uint64_t>(face.syntheticItalic) << 45) | (static_cast<std::uint64_t>(face.faceId) << 46);
}

// The pointer does not survive EnsureGlyphs clearing the map; look the key up again after a
// request.
const Font::Glyph* Font::FindGlyph(std::uint64_t key) const {
    const auto it = glyphs_.find(key);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Divides by the present atlas size, so a result goes stale if that size changes.
Vector2 Font::UV(int x, int y) const {
    return {static_cast<float>(x) / static_cast<float>(atlas_.width()),
            static_cast<float>(y) / static_cast<float>(atlas_.height())};
}

// Returns false only when the atlas has no room, which tells EnsureGlyphs to start over.
bool Font::AddGlyph(std::uint64_t key) {
    Glyph glyph;
    GlyphBitmap bitmap;
    FontFace* face = FaceById(KeyFace(key));
    if (face && face->Render(KeyGlyph(key), KeySize(key), KeyBold(key), KeyItalic(key), bitmap)) {
        const auto rect = atlas_.Add(bitmap);
        if (!rect) return false;
        glyph.rect = *rect;
        // Bounds are measured from the pen position on the baseline: left 1 and width 8 span x
        // from 1 to 9, while top 10 and height 12 span y from 10 down to -2, as for a descender.
        glyph.minX = bitmap.left;
        glyph.maxX = bitmap.left + bitmap.width;
        glyph.maxY = bitmap.top;
        glyph.minY = bitmap.top - bitmap.height;
        glyph.advance = bitmap.advance;
        glyph.colored = bitmap.colored;
    }
    // A glyph FreeType cannot render is kept as an empty one, so it is not tried again.
    glyphs_.emplace(key, glyph);
    return true;
}

// The first pass adds what is missing and keeps older glyphs. If the atlas fills up, everything is
// dropped and the second pass adds this request alone. Afterwards each requested key is in the
// map, possibly as an empty glyph.
void Font::EnsureGlyphs(std::span<const std::uint64_t> keys) {
    bool cleared = false;
    for (int pass = 0; pass < 2; ++pass) {
        bool full = false;
        for (const std::uint64_t key : keys) {
            if (glyphs_.count(key)) continue;
            if (AddGlyph(key)) continue;
            if (pass == 0) {
                full = true;
                break;
            }
            // Even an empty atlas of the largest size cannot hold this request.
            glyphs_.emplace(key, Glyph{});
            if (!reportedFull_) {
                reportedFull_ = true;
                Debug::LogError("Font: " + name() + ": the glyph atlas is full at " + std::to_string(kMaxAtlasSize) +
                                "x" + std::to_string(kMaxAtlasSize) + "; some characters are not drawn");
            }
        }
        if (!full) break;
        // Start over with only what this request needs.
        glyphs_.clear();
        charGlyphs_.clear();
        atlas_.Clear();
        cleared = true;
    }
    // TakeInvalidated stands on the left so that it runs even after a clear; the other way round,
    // the short circuit would skip it.
    const bool invalidated = atlas_.TakeInvalidated() || cleared;
    atlas_.Apply();
    if (invalidated) {
        ++atlasGeneration_;
        material_->set_mainTexture(atlas_.texture());
        // Comes last so that listeners find the material already bound to the current texture.
        if (textureRebuilt) textureRebuilt(this);
    }
}

void Font::RequestCharactersInTexture(std::string_view characters, int size, FontStyle style) {
    const int px = ClampSize(size > 0 ? size : fontSize());
    const auto chars = DecodeUtf8(characters);
    std::vector<std::uint64_t> keys;
    keys.reserve(chars.size());
    for (const CodePoint& cp : chars) {
        const FaceChoice face = FaceFor(cp.value, style);
        if (!face.face) continue;
        keys.push_back(GlyphKey(face, face.face->GlyphIndex(cp.value), px));
    }
    EnsureGlyphs(keys);
    // After EnsureGlyphs: a rebuild there forgets the character map.
    for (std::size_t i = 0, k = 0; i < chars.size(); ++i) {
        // Skips the same characters as the first loop, so k stays in step and keys[k] belongs to
        // chars[i].
        const FaceChoice face = FaceFor(chars[i].value, style);
        if (!face.face) continue;
        charGlyphs_[CharKey(chars[i].value, px, style)] = keys[k++];
    }
}

// Returns false and leaves info untouched for a character that was not requested at this size and
// style, or was forgotten in a rebuild; it must then be requested again.
bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size, FontStyle style) const {
    const int px = ClampSize(size > 0 ? size : fontSize());
    const auto it = charGlyphs_.find(CharKey(c, px, style));
    if (it == charGlyphs_.end()) return false;
    const Glyph* glyph = FindGlyph(it->second);
    if (!glyph) return false;
    info = CharacterInfo{};
    info.index = c;
    info.size = px;
    info.style = style;
    info.advance = glyph->advance;
    info.minX = glyph->minX;
    info.maxX = glyph->maxX;
    info.minY = glyph->minY;
    info.maxY = glyph->maxY;
    info.colored = glyph->colored;
    const AtlasRect& r = glyph->rect;
    info.uvBottomLeft = UV(r.x, r.y);
    info.uvBottomRight = UV(r.x + r.width, r.y);
    info.uvTopRight = UV(r.x + r.width, r.y + r.height);
    info.uvTopLeft = UV(r.x, r.y + r.height);
    return true;
}

}  // namespace engine::ui
