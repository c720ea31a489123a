// Rich-text markup over arbitrary bytes: the first bytes pick the layout settings, the rest is
// the markup (malformed UTF-8, lone surrogates, cut and nested tags are the common case). The
// parse and the layout must hold together: one code per unit, every entry a known tag that
// starts with '<' and fits the text, and four vertices for every quad of the mesh. An edit of
// the markup parsed and laid out again from the first parse gives what a fresh parse and layout
// give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/rich_text_layout.h"
#include "ui/rich_text_parser.h"
#include "ui/utf16_text.h"

namespace {

struct FixedGlyphs : hall::RichTextGlyphSource {
    void RequestCharacters(std::u16string_view, int, engine::ui::FontStyle) override {}
    void GetCharacterInfo(char32_t c, int size, engine::ui::FontStyle, engine::ui::CharacterInfo& info) override {
        info = {};
        if (c == U'\n') return;
        info.advance = 1 + static_cast<int>(c % 13);
        info.maxX = info.advance;
        info.maxY = size;
        info.minY = -(size / 4);
    }
};

bool KnownCode(int code) {
    using P = hall::RichTextParser;
    switch (code) {
        case P::RICHTEXT_RES_PATH_BASE:
        case P::RICHTEXT_COLOR_BASE:
        case P::RICHTEXT_LINK_BASE:
        case P::RICHTEXT_UNDER_LINE_BASE:
        case P::RICHTEXT_LINK_END:
        case P::RICHTEXT_COLOR_END:
        case P::RICHTEXT_UNDER_LINE_END:
        case P::RICHTEXT_BOLD_BASE:
        case P::RICHTEXT_BOLD_END:
        case P::RICHTEXT_ITALIC_BASE:
        case P::RICHTEXT_ITALIC_END:
        case P::RICHTEXT_SIZE_BASE:
        case P::RICHTEXT_SIZE_END:
        case P::RICHTEXT_DELETE_LINE_BASE:
        case P::RICHTEXT_DELETE_LINE_END: return true;
        default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    hall::RichTextLayoutSettings s;
    s.fontSize = 1 + data[0] % 60;
    s.horizontalOverflow = data[1] & 1;
    s.verticalOverflow = (data[1] >> 1) & 1;
    s.isNeedOutLine = (data[1] & 4) != 0;
    s.alignment = data[2] % 10;
    s.offCharX = static_cast<float>(data[3] % 12);
    s.rectSize = {static_cast<float>(data[2]) * 3, static_cast<float>(data[3]) * 2};
    const bool rich = (data[1] & 8) == 0;
    std::u16string markup = hall::ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 4), size - 4));
    // Lone surrogates cannot come from UTF-8: a flag byte puts one in.
    if ((data[1] & 16) && !markup.empty()) markup[markup.size() / 2] = char16_t(0xD800 + data[0]);
    if (markup.empty()) return 0;

    hall::RichTextParser::Mask mask;
    hall::RichTextParser::ParamMap params;
    hall::RichTextPreloadList preload;
    const std::u16string text = hall::RichTextParser::Parse(markup, rich, mask, params, preload);
    if (mask.size() != text.size() || text.empty() || text.back() != u'\n') __builtin_trap();
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == 0) continue;
        const int code = hall::RichTextParser::CodeOf(mask[i]), len = hall::RichTextParser::LengthOf(mask[i]);
        if (!rich || !KnownCode(code) || len < 3 || i + static_cast<std::size_t>(len) > text.size() || text[i] != u'<')
            __builtin_trap();
    }
    // Every picture's argument is held as an argument somewhere too.
    hall::RichTextLayout::AssetTable assets;
    for (const auto& [key, code] : preload.entries()) {
        hall::RichTextAssetData a;
        a.width = static_cast<float>(key.size() % 40);
        a.height = static_cast<float>(key.size() % 30);
        assets[key] = a;
    }
    FixedGlyphs glyphs;
    hall::RichTextLayout layout;
    layout.UpdateLines(&glyphs, s, text, mask, params, assets);
    engine::ui::VertexHelper vh;
    layout.PopulateMesh(vh, s);
    if (vh.currentIndexCount() != vh.currentVertCount() / 4 * 6 || vh.currentVertCount() % 4 != 0) __builtin_trap();
    if (!(layout.preferredWidth() >= 0) || !(layout.preferredHeight() >= 0)) __builtin_trap();

    // The edit: a stretch picked by the first bytes moves to the front.
    std::u16string edited = markup;
    const std::size_t at = data[2] % edited.size(), count = std::min<std::size_t>(data[3] % 8, edited.size() - at);
    edited.insert(0, edited.substr(at, count));
    edited.erase(at + count, count);
    hall::RichTextParser::Mask freshMask;
    hall::RichTextParser::ParamMap freshParams;
    hall::RichTextPreloadList freshPreload;
    const std::u16string fresh = hall::RichTextParser::Parse(edited, rich, freshMask, freshParams, freshPreload);
    const std::u16string again = hall::RichTextParser::Reparse(edited, rich, text, mask, params, preload);
    if (again != fresh || mask != freshMask || params != freshParams || preload.entries() != freshPreload.entries())
        __builtin_trap();
    layout.UpdateLines(&glyphs, s, again, mask, params, assets);
    hall::RichTextLayout scratch;
    scratch.UpdateLines(&glyphs, s, fresh, freshMask, freshParams, assets);
    engine::ui::VertexHelper edits, scratchMesh;
    layout.PopulateMesh(edits, s);
    scratch.PopulateMesh(scratchMesh, s);
    if (edits.vertices() != scratchMesh.vertices() || edits.indices() != scratchMesh.indices() ||
        layout.lines().size() != scratch.lines().size() || layout.preferredHeight() != scratch.preferredHeight() ||
        layout.preferredWidth() != scratch.preferredWidth())
        __builtin_trap();
    return 0;
}
