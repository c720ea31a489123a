#pragma once
// Checks on the texts the activity sends back. The texts still pass through unchanged (their
// form is the activity's and the scripts' business); odd ones leave a clear warning in the log.
#include <cstddef>
#include <optional>
#include <string>

namespace hall {

// Beyond this an answer is logged as unusually large (it is still delivered).
inline constexpr std::size_t kLargeAnswerBytes = 1 << 20;

// The text to raise: a Java null becomes empty; null, empty and large answers are logged.
std::string CheckedAnswerText(const char* message, const std::optional<std::string>& text);
// As above, and a height that is not a whole number is logged too.
std::string CheckedHeightText(const char* message, const std::optional<std::string>& text);

}  // namespace hall
