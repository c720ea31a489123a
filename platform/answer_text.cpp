#include "platform/answer_text.h"

#include "engine/core/debug.h"

namespace hall {

std::string CheckedAnswerText(const char* message, const std::optional<std::string>& text) {
    if (!text) {
        engine::Debug::LogWarning(std::string(message) + ": the activity sent no text");
        return {};
    }
    if (text->empty()) engine::Debug::LogWarning(std::string(message) + ": the activity sent an empty text");
    if (text->size() > kLargeAnswerBytes)
        engine::Debug::LogWarning(std::string(message) + ": the activity sent " + std::to_string(text->size()) +
                                  " bytes");
    return text.value_or(std::string());
}

std::string CheckedHeightText(const char* message, const std::optional<std::string>& text) {
    std::string out = CheckedAnswerText(message, text);
    if (out.empty()) return out;
    std::size_t i = out[0] == '-' ? 1 : 0;
    bool whole = i < out.size() && out.size() <= 12;
    for (; whole && i < out.size(); ++i) whole = out[i] >= '0' && out[i] <= '9';
    if (!whole) {
        std::string shown = out.size() > 40 ? out.substr(0, 40) + "..." : out;
        engine::Debug::LogWarning(std::string(message) + ": not a height: " + shown);
    }
    return out;
}

}  // namespace hall
