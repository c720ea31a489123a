#include "engine/ui/text/utf8.h"

#include <algorithm>

#include "engine/core/utf8.h"

namespace engine::ui {

std::vector<CodePoint> DecodeUtf8(std::string_view text, std::size_t maxCodePoints) {
    std::vector<CodePoint> out;
    out.reserve(std::min(text.size(), maxCodePoints));
    std::int32_t u16 = 0;
    for (std::size_t i = 0; i < text.size() && out.size() < maxCodePoints;) {
        char32_t cp;
        const std::size_t len = utf8::Decode(text, i, cp);
        out.push_back({cp, u16});
        u16 += Utf16Units(cp);
        i += len;
    }
    return out;
}

std::int32_t Utf16Length(std::string_view text) {
    std::int32_t u16 = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        const std::size_t len = utf8::Decode(text, i, cp);
        u16 += Utf16Units(cp);
        i += len;
    }
    return u16;
}

void AppendUtf8(std::string& out, char32_t cp) { utf8::Append(out, cp); }

}  // namespace engine::ui
