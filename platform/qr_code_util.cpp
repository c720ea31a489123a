/*
 * Builds a QR picture in three stages: the content becomes pixels, the pixels an RGBA32 texture,
 * and Finish sets its final display state. The logo variant works on the pixels between the last
 * two stages.
 */
#include "platform/qr_code_util.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture2d.h"
#include "packages/barcode/qr_writer.h"

namespace hall {
namespace {

std::vector<engine::Color32> CodePixels(const std::string& content, int size) {
    try {
        return barcode::RenderQR(barcode::EncodeQR(content), size);
    } catch (const barcode::BarcodeError& e) {
        // Encoding and rendering errors both become script errors; other exceptions pass through
        // unchanged.
        throw engine::ScriptError(e.what());
    }
}

std::shared_ptr<engine::Texture2D> Picture(const std::vector<engine::Color32>& pixels, int size) {
    auto tex = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGBA32);
    tex->SetPixels32(pixels);
    tex->Apply();
    return tex;
}

// Comes last because it compresses, while the logo step reads and rewrites plain RGBA32 pixels.
// Point filtering keeps the edges of the modules sharp when the picture is scaled.
void Finish(engine::Texture2D& tex) {
    tex.set_filterMode(engine::FilterMode::Point);
    tex.set_wrapMode(engine::TextureWrapMode::Clamp);
    tex.Compress(true);
    tex.set_hideFlags(engine::HideFlags::HideAndDontSave);
}

}  // namespace

std::shared_ptr<engine::Texture2D> QRCodeUtil::GenerateQRCode(const std::string& content, int size) {
    auto tex = Picture(CodePixels(content, size), size);
    Finish(*tex);
    return tex;
}

std::shared_ptr<engine::Texture2D> QRCodeUtil::GenerateQRWithLogo(const std::string& content,
                                                                  const engine::Texture2D* logo, int size) {
    if (!logo) throw engine::ScriptError("GenerateQRWithLogo: no logo");
    auto tex = Picture(CodePixels(content, size), size);
    const std::vector<engine::Color32> logoPixels = logo->GetPixels32();
    std::vector<engine::Color32> pixels = tex->GetPixels32();
    const int w = logo->width(), h = logo->height(), s = size;
    // A 64-pixel logo in a 256-pixel picture starts at 96; a 300-pixel one starts at -22, so its
    // first 22 columns are cut.
    const int left = (s - w) / 2, bottom = (s - h) / 2;
    for (std::size_t i = 0; i < logoPixels.size(); ++i) {
        // Only fully transparent pixels are skipped. Half-transparent ones replace the code's
        // pixels, without blending.
        if (logoPixels[i].a == 0) continue;
        const int x = left + static_cast<int>(i % w), y = bottom + static_cast<int>(i / w);
        // A logo larger than the picture is cut at its edges instead of wrapping into other rows.
        if (x < 0 || x >= s || y < 0 || y >= s) continue;
        pixels[static_cast<std::size_t>(y) * s + x] = logoPixels[i];
    }
    tex->SetPixels32(pixels);
    tex->Apply();
    Finish(*tex);
    return tex;
}

}  // namespace hall
