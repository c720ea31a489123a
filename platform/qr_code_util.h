#pragma once
// QR code pictures for scripts: size x size, point-filtered, clamped, compressed in high quality
// and kept out of editors and saved scenes. Content that no QR code can hold, or a size that the
// code does not fit in, fails with an error to the calling script.
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace hall {

class QRCodeUtil {
public:
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& content, int size);
    // The logo's opaque pixels drawn over the centre of the code; logo pixels that fall outside
    // the picture are left out.
    static std::shared_ptr<engine::Texture2D> GenerateQRWithLogo(const std::string& content,
                                                                 const engine::Texture2D* logo, int size);
};

}  // namespace hall
