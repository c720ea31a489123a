/*
 * Converts UTF-8 text to a named encoding with one iconv pass into a buffer sized up front, and
 * returns UTF-8 unchanged.
 */
#include "packages/httpws/text_encoding.h"

#include <iconv.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace httpws {

std::string EncodeText(std::string_view utf8, std::string_view encodingName) {
    std::string name(encodingName);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.empty() || lower == "utf-8" || lower == "utf8") return std::string(utf8);

    iconv_t cd = iconv_open(name.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::invalid_argument("Unknown text encoding: " + name);
    std::string out;
    // Four bytes per input byte, plus room for a byte-order mark or shift sequence: "abc" gets 28,
    // UTF-16LE uses 6, and the final resize drops the other 22.
    out.resize(utf8.size() * 4 + 16);
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    // Flushes the closing shift sequence of stateful encodings; it lands right after the text.
    if (rc != static_cast<std::size_t>(-1)) rc = iconv(cd, nullptr, nullptr, &dst, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) throw std::invalid_argument("Text cannot be encoded as " + name);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace httpws
