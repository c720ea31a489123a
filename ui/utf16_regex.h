#pragma once
// Regular expressions over UTF-16 text, the one home of the dialect the UI components rely on:
// case-sensitive, '.' stops only at a line feed (carriage returns and other line ends are
// ordinary characters) unless SingleLine is given, lazy quantifiers, successive matches that do
// not overlap. Offsets and lengths are UTF-16 units. Backed by ICU.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hall {

class Utf16Regex {
public:
    enum Options : unsigned { None = 0, SingleLine = 1 };

    struct Match {
        std::int32_t start = 0, length = 0;
        // The last group of the pattern (the whole match when it has none); empty and at -1
        // when that group took no part in the match.
        std::int32_t valueStart = 0, valueLength = 0;
        std::u16string_view Value(std::u16string_view text) const {
            return valueStart < 0 ? std::u16string_view{} : text.substr(valueStart, valueLength);
        }
    };

    // A pattern that does not compile is logged once and then matches nothing.
    explicit Utf16Regex(std::u16string_view pattern, unsigned options = None);
    explicit Utf16Regex(std::string_view utf8Pattern, unsigned options = None);
    ~Utf16Regex();
    Utf16Regex(Utf16Regex&&) noexcept;
    Utf16Regex& operator=(Utf16Regex&&) noexcept;

    bool valid() const { return pattern_ != nullptr; }
    const std::u16string& pattern() const { return source_; }

    // Calls `each` for every match from the start, in order; `each` returns false to stop.
    void ForEachMatch(std::u16string_view text, const std::function<bool(const Match&)>& each) const;
    std::vector<Match> Matches(std::u16string_view text) const;
    // True when the pattern matches anywhere in the text.
    bool IsMatch(std::u16string_view text) const;
    // The text with every match removed.
    std::u16string RemoveAll(std::u16string_view text) const;

private:
    struct Compiled;
    void Compile(unsigned options);
    std::u16string source_;
    std::unique_ptr<Compiled> pattern_;
};

}  // namespace hall
