#include "ui/rich_text_parser.h"

#include <algorithm>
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

namespace {

// Runs the patterns over text[from, to) and records their matches; the mask there is zero on
// entry and no argument lies there.
void MatchStretch(std::u16string_view text, std::size_t from, std::size_t to, RichTextParser::Mask& mask,
                  RichTextParser::ParamMap& param) {
    using P = RichTextParser;
    const std::u16string_view stretch = text.substr(from, to - from);
    // Tags only begin at '<': a stretch without one needs no pass.
    if (stretch.find(u'<') == std::u16string_view::npos) return;
    const auto at = static_cast<std::int32_t>(from);
    for (const TagPattern& p : Patterns()) {
        p.regex.ForEachMatch(stretch, [&](const Utf16Regex::Match& m) {
            // The entry holds the length below the code's hundreds: a longer tag would read as
            // another kind, so it stays text.
            if (m.length >= P::RICHTEXT_MULL_BASE) return true;
            mask[static_cast<std::size_t>(at + m.start)] = p.code + m.length;
            param[at + m.start] = std::u16string(m.Value(stretch));
            return true;
        });
    }
}

// Picture arguments in the order their tags stand in the text (no other tag starts where a
// picture tag does, so the code array still holds every one).
void CollectPictures(const RichTextParser::Mask& mask, const RichTextParser::ParamMap& param,
                     RichTextPreloadList& preLoadAsset) {
    using P = RichTextParser;
    preLoadAsset = {};
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == 0 || P::CodeOf(mask[i]) != P::RICHTEXT_RES_PATH_BASE) continue;
        auto it = param.find(static_cast<std::int32_t>(i));
        if (it != param.end()) preLoadAsset.Add(it->second, P::RICHTEXT_RES_PATH_BASE);
    }
}

// No match of any pattern runs across the start of position b: every match ends at its first
// '>' (or at its second when the first is the whole argument, right after '='), and none holds
// a line feed. Text on either side of b is therefore matched on its own.
bool IsTagBoundary(std::u16string_view text, std::size_t b) {
    if (b == 0 || b >= text.size()) return true;
    if (text[b - 1] == u'\n') return true;
    return text[b - 1] == u'>' && (b < 2 || text[b - 2] != u'=');
}

}  // namespace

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
    MatchStretch(text, 0, text.size(), mask, param);
    CollectPictures(mask, param, preLoadAsset);
    return text;
}

std::u16string RichTextParser::Reparse(std::u16string_view str, bool enableRichText, std::u16string_view previous,
                                       Mask& mask, ParamMap& param, RichTextPreloadList& preLoadAsset) {
    if (!enableRichText || mask.size() != previous.size() || previous.empty())
        return Parse(str, enableRichText, mask, param, preLoadAsset);
    std::u16string text(str);
    text.push_back(u'\n');
    ReplaceLineTags(text);
    const std::size_t n = text.size(), old = previous.size();
    std::size_t head = 0;
    while (head < n && head < old && text[head] == previous[head]) ++head;
    if (head == n && n == old) return text;
    std::size_t tail = 0;
    while (tail < n - head && tail < old - head && text[n - 1 - tail] == previous[old - 1 - tail]) ++tail;
    // The stretch matched again: from the boundary at or before the change to the first one at
    // least two units into the unchanged end, so both sides of it look the same in both texts.
    std::size_t from = head;
    while (!IsTagBoundary(text, from)) --from;
    std::size_t to = n - tail + 2;
    while (to < n && !IsTagBoundary(text, to)) ++to;
    to = std::min(to, n);
    const std::size_t oldTo = to - n + old;
    const auto shift = static_cast<std::int64_t>(n) - static_cast<std::int64_t>(old);

    Mask next(n, 0);
    std::copy(mask.begin(), mask.begin() + static_cast<std::ptrdiff_t>(from), next.begin());
    std::copy(mask.begin() + static_cast<std::ptrdiff_t>(oldTo), mask.end(),
              next.begin() + static_cast<std::ptrdiff_t>(to));
    ParamMap args;
    args.reserve(param.size());
    for (auto& [at, value] : param) {
        if (static_cast<std::size_t>(at) < from)
            args.emplace(at, std::move(value));
        else if (static_cast<std::size_t>(at) >= oldTo)
            args.emplace(static_cast<std::int32_t>(at + shift), std::move(value));
    }
    MatchStretch(text, from, to, next, args);
    mask = std::move(next);
    param = std::move(args);
    CollectPictures(mask, param, preLoadAsset);
    return text;
}

}  // namespace hall
