#include "ui/rich_text_parser.h"

#include <array>

#include "ui/utf16_regex.h"

namespace hall {

namespace {

struct TagPattern {
    Utf16Regex regex;
    int code;
};

// In the order they are applied: a later pattern matching at the same start wins.
const std::array<TagPattern, 15>& Patterns() {
    using P = RichTextParser;
    static const std::array<TagPattern, 15> patterns{{
        {Utf16Regex(u"<res=(.+?)>"), P::RICHTEXT_RES_PATH_BASE},
        {Utf16Regex(u"<color=([0-9a-fA-F]{8}|[0-9a-fA-F]{16})>"), P::RICHTEXT_COLOR_BASE},
        {Utf16Regex(u"<url=(.+?)>"), P::RICHTEXT_LINK_BASE},
        {Utf16Regex(u"<u>"), P::RICHTEXT_UNDER_LINE_BASE},
        {Utf16Regex(u"</url>"), P::RICHTEXT_LINK_END},
        {Utf16Regex(u"</color>"), P::RICHTEXT_COLOR_END},
        {Utf16Regex(u"</u>"), P::RICHTEXT_UNDER_LINE_END},
        {Utf16Regex(u"<b>"), P::RICHTEXT_BOLD_BASE},
        {Utf16Regex(u"</b>"), P::RICHTEXT_BOLD_END},
        {Utf16Regex(u"<i>"), P::RICHTEXT_ITALIC_BASE},
        {Utf16Regex(u"</i>"), P::RICHTEXT_ITALIC_END},
        {Utf16Regex(u"<size=(\\d+)>"), P::RICHTEXT_SIZE_BASE},
        {Utf16Regex(u"</size>"), P::RICHTEXT_SIZE_END},
        {Utf16Regex(u"<d>"), P::RICHTEXT_DELETE_LINE_BASE},
        {Utf16Regex(u"</d>"), P::RICHTEXT_DELETE_LINE_END},
    }};
    return patterns;
}

void ReplaceLineTags(std::u16string& text) {
    static constexpr std::u16string_view kTag = u"<r>";
    std::u16string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(kTag); at != std::u16string::npos; at = text.find(kTag, from)) {
        out.append(text, from, at - from);
        out.push_back(u'\n');
        from = at + kTag.size();
    }
    if (from == 0) return;
    out.append(text, from);
    text = std::move(out);
}

}  // namespace

bool RichTextPreloadList::Add(std::u16string_view key, int code) {
    std::u16string k(key);
    if (!seen_.insert(k).second) return false;
    entries_.emplace_back(std::move(k), code);
    return true;
}

std::u16string RichTextParser::Parse(std::u16string_view str, bool enableRichText, Mask& mask, ParamMap& param,
                                     RichTextPreloadList& preLoadAsset) {
    std::u16string text(str);
    text.push_back(u'\n');
    param = {};
    preLoadAsset = {};
    if (!enableRichText) {
        mask.assign(text.size(), 0);
        return text;
    }
    ReplaceLineTags(text);
    mask.assign(text.size(), 0);
    // Tags only begin at '<': text without one needs no pass.
    if (text.find(u'<') == std::u16string::npos) return text;
    for (const TagPattern& p : Patterns()) {
        p.regex.ForEachMatch(text, [&](const Utf16Regex::Match& m) {
            // The entry holds the length below the code's hundreds: a longer tag would read as
            // another kind, so it stays text.
            if (m.length >= RICHTEXT_MULL_BASE) return true;
            mask[static_cast<std::size_t>(m.start)] = p.code + m.length;
            std::u16string_view value = m.Value(text);
            if (p.code == RICHTEXT_RES_PATH_BASE) preLoadAsset.Add(value, RICHTEXT_RES_PATH_BASE);
            param[m.start] = std::u16string(value);
            return true;
        });
    }
    return text;
}

}  // namespace hall
