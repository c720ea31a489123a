#include "ui/input_emoji_filter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "ui/utf16_text.h"

namespace hall {

bool InputEmojiFilter::Pattern::Matches(std::u16string_view s) const {
    if (hi != 0) return std::any_of(s.begin(), s.end(), [this](char16_t c) { return c >= lo && c <= hi; });
    return regex.IsMatch(s);
}

void InputEmojiFilter::Awake() {
    patterns_.push_back({Utf16Regex(std::u16string_view(kSurrogatePattern)), 0xD800, 0xDFFF});
    patterns_.push_back({Utf16Regex(std::u16string_view(kDingbatPattern)), 0x2702, 0x27B0});
    auto* field = input.get();
    if (!field) return;
    field->onValidateInput = engine::ui::InputField::OnValidateInput(
        [this](const std::string& text, int index, char16_t c) { return MyOnValidateInput(text, index, c); });
    onEnd_ = engine::Delegate<void(const std::string&)>([this](const std::string&) {
        if (auto* f = input.get(); f && tex.get()) tex->set_text(f->text());
    });
    onChange_ = engine::Delegate<void(const std::string&)>([this](const std::string&) {
        if (auto* f = input.get(); f && tex1.get()) tex1->set_text(f->text());
    });
    field->onEndEdit += onEnd_;
    field->onValueChanged += onChange_;
}

void InputEmojiFilter::OnDestroy() {
    if (auto* field = input.get()) {
        field->onValidateInput = nullptr;
        field->onEndEdit -= onEnd_;
        field->onValueChanged -= onChange_;
    }
}

void InputEmojiFilter::AddPatterns(const std::string& s) { patterns_.push_back({Utf16Regex(s), 0, 0}); }

void InputEmojiFilter::ClearPatterns(const std::string&) { patterns_.clear(); }

bool InputEmojiFilter::BEmoji(const std::string& s) const {
    const std::u16string units = ToUtf16(s);
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const Pattern& p) { return p.Matches(units); });
}

char16_t InputEmojiFilter::MyOnValidateInput(const std::string&, int, char16_t addedChar) const {
    if (patterns_.empty()) return addedChar;
    const std::u16string_view one(&addedChar, 1);
    for (const Pattern& p : patterns_)
        if (p.Matches(one)) return replaceChar;
    return addedChar;
}

void EmojiFilter::OnInputChange() {
    auto* field = input.get();
    if (!field) return;
    engine::Transform* t = field->transform();
    for (int k = 0; t && k < t->childCount(); ++k) {
        engine::GameObject* child = t->GetChild(k)->gameObject();
        if (child->name() != "Text") continue;
        if (auto* text = child->GetComponent<engine::ui::Text>()) text->set_text(field->text());
        return;
    }
}

}  // namespace hall
