#pragma once
// InputEmojiFilter: keeps emoji and dingbats out of an input field as they are typed (each
// refused unit becomes replaceChar; the zero character inserts nothing) and mirrors the field's
// text into two texts: `tex` when an edit ends, `tex1` whenever it changes.
// EmojiFilter: copies an input field's text into the field's own child named "Text".
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui/utf16_regex.h"

namespace hall {

class InputEmojiFilter : public engine::Behaviour {
public:
    engine::Ref<engine::ui::InputField> input;
    engine::Ref<engine::ui::Text> tex, tex1;
    char16_t replaceChar = 0;

    // The two patterns a filter starts with: any UTF-16 surrogate unit (so every character
    // outside the basic plane) and the dingbats U+2702..U+27B0. They test code units, which
    // the expression engine (matching whole code points) would not do for a proper pair.
    static constexpr const char16_t* kSurrogatePattern = u"\\p{Cs}";
    static constexpr const char16_t* kDingbatPattern = u"[\\u2702-\\u27B0]";

    void Awake() override;
    void OnDestroy() override;

    void AddPatterns(const std::string& s);
    void ClearPatterns(const std::string& ignored);
    bool BEmoji(const std::string& s) const;
    char16_t MyOnValidateInput(const std::string& text, int charIndex, char16_t addedChar) const;
    std::size_t patternCount() const { return patterns_.size(); }

private:
    struct Pattern {
        Utf16Regex regex;
        char16_t lo = 0, hi = 0;  // a code-unit range instead of the expression, when hi != 0
        bool Matches(std::u16string_view s) const;
    };
    std::vector<Pattern> patterns_;
    engine::Delegate<void(const std::string&)> onEnd_, onChange_;
};

class EmojiFilter : public engine::Behaviour {
public:
    engine::Ref<engine::ui::InputField> input;
    void OnInputChange();
};

}  // namespace hall
