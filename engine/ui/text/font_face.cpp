/*
 * Wraps one font face so that the same bytes serve two libraries: HarfBuzz picks and places
 * glyphs, FreeType draws them. Both loaders hand a blob to FromBlob, which opens the FreeType face
 * and the HarfBuzz font over it with the same face index, so a glyph number that Shape returns can
 * go straight to Render. Each Shape or Render call takes its own pixel size, but the calls reuse
 * one HarfBuzz buffer and one FreeType glyph slot per face, so calls on a face must not overlap.
 * Outline glyphs are rasterised at the requested size, while colour bitmaps are scaled from a
 * strike chosen at load.
 */
#include "engine/ui/text/font_face.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ot.h>
#include <hb.h>

namespace engine::ui {
namespace {

// One FreeType library for the process; faces are made and used on the main thread only.
FT_Library Library() {
    // Runs once, on first use. A failed start is remembered as null and not retried, and FromBlob
    // turns it into a load error.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// Separable box filter over premultiplied RGBA: each target texel averages the source area it covers.
std::vector<float> ScaleBox(const std::vector<float>& src, int sw, int sh, int dw, int dh) {
    // The first pass shrinks only the width, so this buffer is dw wide but still sh tall; the
    // second pass then shrinks the height.
    std::vector<float> rows(static_cast<std::size_t>(sh) * dw * 4, 0.0f);
    const double fx = static_cast<double>(sw) / dw;
    for (int dx = 0; dx < dw; ++dx) {
        const double x0 = dx * fx, x1 = (dx + 1) * fx;
        for (int sx = static_cast<int>(x0); sx < sw && sx < x1; ++sx) {
            // The weight is the share of the target texel that this source texel covers. From 5
            // texels to 2, fx is 2.5: target 0 takes texels 0, 1 and 2 at 0.4, 0.4 and 0.2, and
            // target 1 takes 2, 3 and 4 at 0.2, 0.4 and 0.4. The weights add up to 1, so
            // brightness is kept.
            const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) / fx;
            for (int y = 0; y < sh; ++y)
                for (int c = 0; c < 4; ++c)
                    rows[(static_cast<std::size_t>(y) * dw + dx) * 4 + c] +=
                        static_cast<float>(w) * src[(static_cast<std::size_t>(y) * sw + sx) * 4 + c];
        }
    }
    std::vector<float> out(static_cast<std::size_t>(dh) * dw * 4, 0.0f);
    const double fy = static_cast<double>(sh) / dh;
    for (int dy = 0; dy < dh; ++dy) {
        const double y0 = dy * fy, y1 = (dy + 1) * fy;
        for (int sy = static_cast<int>(y0); sy < sh && sy < y1; ++sy) {
            const double w = (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0)) / fy;
            for (int x = 0; x < dw * 4; ++x)
                out[static_cast<std::size_t>(dy) * dw * 4 + x] +=
                    static_cast<float>(w) * rows[static_cast<std::size_t>(sy) * dw * 4 + x];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Load(std::shared_ptr<const std::vector<std::uint8_t>> bytes, int faceIndex,
                                         std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "no bytes";
        return nullptr;
    }
    // The blob keeps the bytes alive for as long as FreeType and HarfBuzz read them.
    auto* holder = new std::shared_ptr<const std::vector<std::uint8_t>>(std::move(bytes));
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>((*holder)->data()), static_cast<unsigned>((*holder)->size()),
                       HB_MEMORY_MODE_READONLY, holder,
                       [](void* p) { delete static_cast<std::shared_ptr<const std::vector<std::uint8_t>>*>(p); });
    return FromBlob(blob, faceIndex, error);
}

std::shared_ptr<FontFace> FontFace::LoadFile(const std::string& path, int faceIndex, std::string& error) {
    // Mapped, not read: the fallback fonts are tens of megabytes and only a few glyphs are used.
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        error = "cannot open " + path;
        return nullptr;
    }
    return FromBlob(blob, faceIndex, error);
}

std::shared_ptr<FontFace> FontFace::FromBlob(hb_blob_t* blob, int faceIndex, std::string& error) {
    std::shared_ptr<FontFace> face(new FontFace());
    // The face owns the blob from here on, so every early return below releases it through the
    // destructor.
    face->blob_ = blob;
    if (!Library()) {
        error = "FreeType did not start";
        return nullptr;
    }
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (!data || length == 0) {
        error = "no bytes";
        return nullptr;
    }
    if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(length), faceIndex,
                           &face->face_) != 0) {
        face->face_ = nullptr;
        error = "not a font FreeType can read";
        return nullptr;
    }
    FT_Face f = face->face_;
    // A face with only monochrome bitmaps is refused, because Render has just two paths: outlines
    // and colour strikes.
    if (!FT_IS_SCALABLE(f) && !(FT_HAS_COLOR(f) && f->num_fixed_sizes > 0)) {
        error = "neither outlines nor colour bitmaps";
        return nullptr;
    }
    FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    face->family_ = f->family_name ? f->family_name : "";
    // MetricsAt divides by this, so it must not be zero.
    face->unitsPerEm_ = f->units_per_EM > 0 ? f->units_per_EM : 1000;
    face->colorBitmaps_ = !FT_IS_SCALABLE(f);
    if (face->colorBitmaps_) {
        // The largest strike: scaling down looks better than up.
        int best = 0;
        for (int i = 1; i < f->num_fixed_sizes; ++i)
            if (f->available_sizes[i].y_ppem > f->available_sizes[best].y_ppem) best = i;
        FT_Select_Size(f, best);
        // y_ppem is in 1/64 pixel: 6976 >> 6 gives 109. The floor of 1 keeps RenderColor from
        // dividing by zero.
        face->strikePpem_ = std::max(1, static_cast<int>(f->available_sizes[best].y_ppem >> 6));
    }
    // HarfBuzz objects are reference counted: the face holds the blob and the font holds the face,
    // so the local face reference can be dropped at once.
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(faceIndex));
    face->hbFont_ = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    face->hbBuffer_ = hb_buffer_create();
    return face;
}

// FreeType reads the blob's memory in place, so the face has to go before the blob. The null
// checks matter for faces that FromBlob gave up on halfway.
FontFace::~FontFace() {
    if (hbBuffer_) hb_buffer_destroy(hbBuffer_);
    if (hbFont_) hb_font_destroy(hbFont_);
    if (face_) FT_Done_Face(face_);
    if (blob_) hb_blob_destroy(blob_);
}

std::uint32_t FontFace::GlyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, c); }

// Scales font units to unrounded pixels. With 2048 units per em at size 16, an ascender of 1536
// gives 12 and a descender of -512 gives -4; a face that states no line height then gets 12 - (-4)
// = 16.
FaceMetrics FontFace::MetricsAt(int pixelSize) const {
    const float scale = static_cast<float>(pixelSize) / static_cast<float>(unitsPerEm_);
    FaceMetrics m;
    m.ascent = static_cast<float>(face_->ascender) * scale;
    m.descent = static_cast<float>(face_->descender) * scale;
    m.lineHeight = static_cast<float>(face_->height) * scale;
    if (m.lineHeight <= 0) m.lineHeight = m.ascent - m.descent;
    return m;
}

void FontFace::Shape(std::span<const char32_t> chars, int pixelSize, bool syntheticBold,
                     std::vector<ShapedGlyph>& out) {
    out.clear();
    if (chars.empty()) return;
    hb_buffer_clear_contents(hbBuffer_);
    hb_buffer_add_utf32(hbBuffer_, reinterpret_cast<const std::uint32_t*>(chars.data()), static_cast<int>(chars.size()),
                        0, static_cast<int>(chars.size()));
    // Set before the guess below, which fills in only what is still unset: script and language
    // come from the text, the direction stays left to right.
    hb_buffer_set_direction(hbBuffer_, HB_DIRECTION_LTR);
    // Keeps a base character and its combining marks in separate clusters, where the default level
    // would merge them, so each glyph can be traced to its own character.
    hb_buffer_set_cluster_level(hbBuffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_guess_segment_properties(hbBuffer_);
    // Positions come back in 1/64 pixel at this scale: an x_advance of 544 is 8.5 pixels.
    hb_font_set_scale(hbFont_, pixelSize * 64, pixelSize * 64);
    // Ligatures would draw two characters with one glyph; callers count one quad per character.
    // Emoji faces keep theirs: sequences such as flags and joined emoji are drawn as one.
    static const hb_feature_t kNoLigatures[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, 0, static_cast<unsigned>(-1)},
        {HB_TAG('c', 'l', 'i', 'g'), 0, 0, static_cast<unsigned>(-1)},
    };
    hb_shape(hbFont_, hbBuffer_, colorBitmaps_ ? nullptr : kNoLigatures, colorBitmaps_ ? 0 : 2);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(hbBuffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(hbBuffer_, &count);
    // FT_GlyphSlot_Embolden thickens an outline by 1/24 of the em, so the advance grows equally: 2
    // pixels at size 48. Glyphs with no advance, such as combining marks, stay at zero below so
    // they don't push the following text along.
    const float bold = syntheticBold ? pixelSize / 24.0f : 0.0f;
    out.reserve(count);
    for (unsigned g = 0; g < count; ++g) {
        ShapedGlyph s;
        // After shaping, codepoint holds a glyph index, no longer a character.
        s.glyph = info[g].codepoint;
        s.cluster = info[g].cluster;
        s.xAdvance = static_cast<float>(pos[g].x_advance) / 64.0f + (pos[g].x_advance != 0 ? bold : 0.0f);
        s.xOffset = static_cast<float>(pos[g].x_offset) / 64.0f;
        s.yOffset = static_cast<float>(pos[g].y_offset) / 64.0f;
        out.push_back(s);
    }
}

bool FontFace::Render(std::uint32_t glyph, int pixelSize, bool syntheticBold, bool syntheticItalic, GlyphBitmap& out) {
    out = GlyphBitmap{};
    if (colorBitmaps_) return RenderColor(glyph, pixelSize, out);
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    // No hinting: the same pixels on every machine, and advances that match the shaper's.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    // Both effects reshape the outline, so they must come before FT_Render_Glyph turns it into a
    // bitmap.
    if (syntheticBold) FT_GlyphSlot_Embolden(slot);
    if (syntheticItalic) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
    // Everything starts as opaque white and the loop writes only alpha. A space has a 0 by 0
    // bitmap: the buffer stays empty, yet the call succeeds and carries the advance.
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, since FreeType may pad them beyond the width.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + 3] = row[x];
    }
    return true;
}

bool FontFace::RenderColor(std::uint32_t glyph, int pixelSize, GlyphBitmap& out) {
    // Loads at the strike selected in FromBlob; pixelSize only affects the scaling afterwards.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_COLOR) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return false;
    const int sw = static_cast<int>(bm.width), sh = static_cast<int>(bm.rows);
    // At size 32 with a 109 pixel strike the scale is about 0.294, so a 136 by 128 bitmap becomes
    // 40 by 38. Offsets and advance are scaled alike to keep the glyph in place around the pen.
    const double scale = static_cast<double>(pixelSize) / strikePpem_;
    std::vector<float> src(static_cast<std::size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < sw; ++x) {
            float* p = &src[(static_cast<std::size_t>(y) * sw + x) * 4];
            p[0] = row[x * 4 + 2];  // BGRA, premultiplied
            p[1] = row[x * 4 + 1];
            p[2] = row[x * 4 + 0];
            p[3] = row[x * 4 + 3];
        }
    }
    const int dw = std::max(1, static_cast<int>(std::lround(sw * scale)));
    const int dh = std::max(1, static_cast<int>(std::lround(sh * scale)));
    // Averaging while still premultiplied keeps transparent texels from tinting the edges.
    const std::vector<float> scaled = ScaleBox(src, sw, sh, dw, dh);
    out.width = dw;
    out.height = dh;
    out.left = static_cast<int>(std::lround(slot->bitmap_left * scale));
    out.top = static_cast<int>(std::lround(slot->bitmap_top * scale));
    out.advance = static_cast<int>(std::lround(slot->advance.x / 64.0 * scale));
    out.colored = true;
    out.rgba.resize(static_cast<std::size_t>(dw) * dh * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(dw) * dh; ++i) {
        const float a = scaled[i * 4 + 3];
        // Back to straight alpha, the atlas's convention.
        for (int c = 0; c < 3; ++c) {
            // Premultiplied 64 at alpha 128 becomes 127.5, stored as 128. Fully transparent texels
            // turn black instead of dividing by zero.
            const float v = a > 0.0f ? scaled[i * 4 + c] * 255.0f / a : 0.0f;
            out.rgba[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
        out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::clamp(std::lround(a), 0L, 255L));
    }
    return true;
}

}  // namespace engine::ui
