#pragma once
// Named text encodings for form fields: UTF-8 text in, the bytes of the named encoding out.
#include <string>
#include <string_view>

namespace httpws {

// Empty or a UTF-8 name: unchanged. Raises std::invalid_argument for an unknown encoding or text
// the encoding cannot carry.
std::string EncodeText(std::string_view utf8, std::string_view encodingName);

}  // namespace httpws
