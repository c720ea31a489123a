/*
 * Compiles a UTF-16 pattern once through ICU and runs every query over the result. Both
 * constructors store the pattern in source_ and hand it to Compile, which fills pattern_ only on
 * success. Matches, IsMatch and RemoveAll are callbacks around ForEachMatch, which builds a new
 * matcher per call. With no compiled pattern they give an empty list, false and an unchanged copy
 * of the text.
 */
#include "ui/utf16_regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "engine/core/debug.h"
#include "ui/utf16_text.h"

namespace hall {

struct Utf16Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Utf16Regex::Utf16Regex(std::u16string_view pattern, unsigned options) : source_(pattern) { Compile(options); }

Utf16Regex::Utf16Regex(std::string_view utf8Pattern, unsigned options) : source_(ToUtf16(utf8Pattern)) {
    Compile(options);
}

// Defaulted here because unique_ptr needs the complete Compiled to destroy it. A moved-from object
// holds no pattern and matches nothing.
Utf16Regex::~Utf16Regex() = default;
Utf16Regex::Utf16Regex(Utf16Regex&&) noexcept = default;
Utf16Regex& Utf16Regex::operator=(Utf16Regex&&) noexcept = default;

void Utf16Regex::Compile(unsigned options) {
    // Only a line feed ends a line for '.', as in the runtime the scripts were written against.
    uint32_t flags = UREGEX_UNIX_LINES;
    if (options & SingleLine) flags |= UREGEX_DOTALL;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    icu::UnicodeString source(false, source_.data(), static_cast<int32_t>(source_.size()));
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(source, flags, parseError, status));
    if (U_FAILURE(status) || !p) {
        engine::Debug::LogError("Regular expression does not compile (" + std::string(u_errorName(status)) +
                                "): " + ToUtf8(source_));
        return;
    }
    pattern_ = std::make_unique<Compiled>();
    pattern_->pattern = std::move(p);
}

void Utf16Regex::ForEachMatch(std::u16string_view text, const std::function<bool(const Match&)>& each) const {
    if (!pattern_) return;
    UErrorCode status = U_ZERO_ERROR;
    // Read-only alias: the text is not copied.
    icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> m(pattern_->pattern->matcher(input, status));
    if (U_FAILURE(status) || !m) return;
    // Highest group number, or 0 (the whole match) when the pattern has no groups.
    const int32_t group = m->groupCount();
    while (m->find(status) && U_SUCCESS(status)) {
        Match match;
        match.start = m->start(status);
        match.length = m->end(status) - match.start;
        // For a(b)|c on "c", group 1 took no part, so this is -1 and the length stays 0.
        match.valueStart = m->start(group, status);
        match.valueLength = match.valueStart < 0 ? 0 : m->end(group, status) - match.valueStart;
        // Matches already passed to the callback stand when a later one fails.
        if (U_FAILURE(status)) return;
        if (!each(match)) return;
    }
}

std::vector<Utf16Regex::Match> Utf16Regex::Matches(std::u16string_view text) const {
    std::vector<Match> out;
    ForEachMatch(text, [&](const Match& m) {
        out.push_back(m);
        return true;
    });
    return out;
}

bool Utf16Regex::IsMatch(std::u16string_view text) const {
    bool found = false;
    ForEachMatch(text, [&](const Match&) {
        found = true;
        return false;
    });
    return found;
}

std::u16string Utf16Regex::RemoveAll(std::u16string_view text) const {
    std::u16string out;
    std::size_t from = 0;
    ForEachMatch(text, [&](const Match& m) {
        // Copies the gap before each match: removing b from "abcabd" appends "a", then "ca", and
        // the tail "d" gives "acad".
        out.append(text.substr(from, m.start - from));
        from = static_cast<std::size_t>(m.start + m.length);
        return true;
    });
    out.append(text.substr(from));
    return out;
}

}  // namespace hall
