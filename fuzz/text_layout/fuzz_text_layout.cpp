// Text layout over arbitrary bytes: the first bytes pick the settings, the rest is the text
// (any bytes, so malformed UTF-8 and half-written tags are the common case).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ui/text/text_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::ui;
    if (size < 6) return 0;
    TextGenerationSettings s;
    s.font = Font::GetBuiltin();
    s.fontSize = 1 + data[0] % 80;
    s.textAnchor = static_cast<TextAnchor>(data[1] % 9);
    s.horizontalOverflow = static_cast<HorizontalWrapMode>(data[2] & 1);
    s.verticalOverflow = static_cast<VerticalWrapMode>((data[2] >> 1) & 1);
    s.richText = (data[2] & 4) != 0;
    s.resizeTextForBestFit = (data[2] & 8) != 0;
    s.fontStyle = static_cast<FontStyle>((data[2] >> 4) & 3);
    s.lineSpacing = 0.5f + (data[3] % 8) * 0.25f;
    s.generationExtents = {static_cast<float>(data[4]) * 4, static_cast<float>(data[5]) * 2};
    const std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);
    TextGenerator gen;
    gen.Populate(text, s);
    gen.GetPreferredWidth(text, s);
    gen.GetPreferredHeight(text, s);
    // Every quad maps back into the text, in order.
    std::int32_t last = -1;
    for (const std::int32_t i : gen.quadCharacterIndex()) {
        if (i <= last) __builtin_trap();
        last = i;
    }
    if (gen.vertexCount() != 4 * gen.characterCountVisible()) __builtin_trap();
    return 0;
}
