// Generated QR pictures read back by zbarimg (an independent reader), their texture settings,
// the logo overlay (transparent, opaque, larger than the picture), bad payloads and sizes, and
// the camera view's render texture.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/assets/image_encode.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/type_registry.h"
#include "engine/core/variant.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"
#include "engine/ui/raw_image.h"
#include "platform/camera_raw_image.h"
#include "platform/client.h"
#include "platform/qr_code_util.h"

namespace {

using engine::Color32;

// Returns what zbarimg prints for the picture. The result is empty if no code is found or the tool
// cannot be run, and <unwritten> if the PNG could not be written, so a comparison with the payload
// fails in each of these cases.
std::string ZbarRead(const engine::Texture2D& tex) {
    // The process id keeps test processes running at the same time from sharing a file. Calls
    // within one process reuse the name, which works because each removes its file after reading.
    const std::string png =
        (std::filesystem::temp_directory_path() / ("qr_util_" + std::to_string(::getpid()) + ".png")).string();
    if (!engine::WritePngFile(png, tex.width(), tex.height(), tex.GetPixels32())) return "<unwritten>";
    // All symbologies are switched off and QR alone is switched on again, so no other barcode type
    // can answer. The raw option leaves out the type prefix.
    std::FILE* p = popen(("zbarimg --quiet --raw -Sdisable -Sqrcode.enable '" + png + "' 2>/dev/null").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    // A failed popen leaves p null, which ends the loop before fread is called.
    for (std::size_t n; p && (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    if (p) pclose(p);
    std::filesystem::remove(png);
    // zbarimg ends each result with a newline. Only one is taken off, so a payload that itself
    // ends in a newline would keep it.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(QRCodeUtilTest, GeneratedCodesAreReadByZbarAndKeptOutOfEditorsAndScenes) {
    // The second payload contains multi-byte UTF-8 text, so the encoder and the reader must agree
    // on more than ASCII.
    for (const std::string content : {"https://hall.example/invite?id=77&ch=9", "\xE4\xBD\xA0\xE5\xA5\xBD QR"}) {
        SCOPED_TRACE(content);
        auto tex = hall::QRCodeUtil::GenerateQRCode(content, 256);
        ASSERT_EQ(tex->width(), 256);
        ASSERT_EQ(tex->height(), 256);
        EXPECT_EQ(ZbarRead(*tex), content);
        EXPECT_EQ(tex->filterMode(), engine::FilterMode::Point);
        EXPECT_EQ(tex->wrapMode(), engine::TextureWrapMode::Clamp);
        EXPECT_TRUE(tex->compressed());
        EXPECT_TRUE(tex->highQualityCompression());
        EXPECT_EQ(tex->hideFlags(), engine::HideFlags::HideAndDontSave);
    }
}

TEST(QRCodeUtilTest, LogoOverlay) {
    const std::string content = "logo overlay";
    // The same content and size give the baseline against which the logo pictures are compared.
    auto plain = hall::QRCodeUtil::GenerateQRCode(content, 210);

    engine::Texture2D clear(40, 30);
    // The pixels are red but have alpha 0, so any colour taken from them would show in the
    // comparison of the whole picture.
    clear.SetPixels32(std::vector<Color32>(40 * 30, Color32(255, 0, 0, 0)));
    auto same = hall::QRCodeUtil::GenerateQRWithLogo(content, &clear, 210);
    EXPECT_EQ(same->GetPixels32(), plain->GetPixels32());

    // A 3x2 logo: one transparent pixel leaves the code; the rest land at (s-w)/2 + i%w, (s-h)/2 + i/w.
    engine::Texture2D logo(3, 2);
    // The third pixel has alpha 128 and is still expected unchanged in the result: a pixel that is
    // not fully transparent is copied, not blended.
    std::vector<Color32> lp = {Color32(1, 2, 3, 255),    Color32(4, 5, 6, 0),      Color32(7, 8, 9, 128),
                               Color32(10, 11, 12, 255), Color32(13, 14, 15, 255), Color32(16, 17, 18, 255)};
    logo.SetPixels32(lp);
    auto marked = hall::QRCodeUtil::GenerateQRWithLogo(content, &logo, 210);
    const auto before = plain->GetPixels32(), after = marked->GetPixels32();
    for (int i = 0; i < 6; ++i) {
        // With a side of 210 the logo starts at column (210 - 3) / 2 = 103 and row (210 - 2) / 2 =
        // 104. For i = 4 this gives row 105 and column 104, index 105 * 210 + 104 = 22154.
        const std::size_t at = static_cast<std::size_t>(104 + i / 3) * 210 + 103 + i % 3;
        EXPECT_EQ(after[at], lp[i].a ? lp[i] : before[at]) << i;
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    // Five of the six logo pixels are visible, so a higher count means that something outside the
    // logo was touched.
    EXPECT_LE(changed, 5u);
    EXPECT_EQ(ZbarRead(*marked), content);
    EXPECT_TRUE(marked->compressed());

    // Larger than the picture: cut at the edges, nothing written outside it.
    engine::Texture2D huge(300, 250);
    // The offsets turn negative here: (210 - 300) / 2 = -45 and (210 - 250) / 2 = -20. The logo
    // covers the picture on all sides, so every pixel must be green.
    huge.SetPixels32(std::vector<Color32>(300 * 250, Color32(0, 200, 0, 255)));
    auto covered = hall::QRCodeUtil::GenerateQRWithLogo(content, &huge, 210);
    for (const auto& p : covered->GetPixels32()) ASSERT_EQ(p, Color32(0, 200, 0, 255));
    EXPECT_THROW(hall::QRCodeUtil::GenerateQRWithLogo(content, nullptr, 210), engine::ScriptError);
}

TEST(QRCodeUtilTest, PayloadsAndSizesThatDoNotFitAreScriptErrors) {
    // The first case fails on content although the size is fine, the other three on size. In the
    // second, 21 modules plus one quiet module on each side make 23, more than 10 pixels can show.
    struct Case {
        std::string content;
        int size;
        const char* message;
    } cases[] = {
        {std::string(5000, 'q'), 512, "QR encode: 5000 bytes do not fit in a QR code"},
        {"short", 10, "QR code of 21 modules (with its quiet zone 23) does not fit in 10 pixels"},
        {"short", 0, "QR picture size 0 is outside 1..16384"},
        {"short", -64, "QR picture size -64 is outside 1..16384"},
    };
    for (const auto& c : cases) {
        try {
            hall::QRCodeUtil::GenerateQRCode(c.content, c.size);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const engine::ScriptError& e) {
            // rfind with position 0 tests for a prefix, so the error may carry further text after
            // the message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(CameraRawImageTest, LinksTheCameraAndTheRawImageThroughARenderTexture) {
    engine::Player::ResetForTests();
    auto camObject = engine::GameObject::Create("ViewCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    // Both objects start inactive so that the checks after the step can show that the view
    // switched them on.
    camObject->SetActive(false);
    auto imageObject = engine::GameObject::Create("ViewImage");
    auto* image = imageObject->AddComponent<engine::ui::RawImage>();
    imageObject->SetActive(false);
    // Placed and wired by scene data, through the type registry.
    hall::RegisterPlatformTypes();
    const auto* type = engine::TypeRegistry::Instance().Find("CameraRawImage");
    ASSERT_NE(type, nullptr);
    auto host = engine::GameObject::Create("View");
    auto* view = static_cast<hall::CameraRawImage*>(host->AddComponent("CameraRawImage"));
    ASSERT_NE(view, nullptr);
    // The fields are set by their registered names, so renaming one in the registry breaks this
    // wiring just as it would break a scene.
    type->FindField("camera")->set(*view, engine::Variant(engine::Ref<engine::Object>(camera)));
    type->FindField("rawImage")->set(*view, engine::Variant(engine::Ref<engine::Object>(image)));
    const auto* scannerType = engine::TypeRegistry::Instance().Find("QRCodeScanner");
    ASSERT_NE(scannerType, nullptr);
    for (const char* f : {"useBackgroundThread", "decodeInterval", "delayFrameMin"})
        EXPECT_NE(scannerType->FindField(f), nullptr) << f;
    // One engine frame is enough for the view to create its texture and connect both ends.
    engine::Player::Current().Step(0.02f);
    EXPECT_TRUE(camObject->activeSelf());
    EXPECT_TRUE(imageObject->activeSelf());
    auto rt = view->renderTexture();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), 1136);
    EXPECT_EQ(rt->height(), 640);
    EXPECT_EQ(rt->depth(), 16);
    EXPECT_EQ(rt->format(), engine::RenderTextureFormat::ARGB32);
    // The camera and the raw image must share the one texture: the camera draws into it and the
    // image shows it.
    EXPECT_EQ(camera->targetTexture(), rt.get());
    EXPECT_EQ(image->texture(), rt);

    // Without parts it does nothing.
    auto bare = engine::GameObject::Create("Bare");
    auto* empty = bare->AddComponent<hall::CameraRawImage>();
    engine::Player::Current().Step(0.02f);
    EXPECT_EQ(empty->renderTexture(), nullptr);
    engine::Player::ResetForTests();
}

}  // namespace
