#include "platform/deep_link.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace hall {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Percent escapes undone, twice: a script or a climb may hide behind one level of escaping.
std::string Unescaped(const std::string& text) {
    std::string out = text;
    for (int round = 0; round < 2; ++round) {
        int n = 0;
        char* raw = curl_easy_unescape(nullptr, out.c_str(), static_cast<int>(out.size()), &n);
        if (!raw) break;
        out.assign(raw, static_cast<std::size_t>(n));
        curl_free(raw);
    }
    return out;
}

}  // namespace

std::optional<std::string> DeepLinkProblem(const std::string& url) {
    if (url.empty()) return "the link is empty";
    if (url.size() > 8192) return "the link is longer than 8192 characters";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return "the link holds a control character";
    // The scheme is judged first: script and data schemes need not look like URLs to be harmful.
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "the link has no scheme";
    const std::string s = Lower(url.substr(0, colon));
    for (const char* refused : {"javascript", "vbscript", "data", "file", "blob", "about", "content"})
        if (s == refused) return "the link's scheme " + s + " is not taken";
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    // Non-web schemes (the application's own) are allowed; the URL must still parse.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(),
                                CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) != CURLUE_OK)
        return "the link is no well-formed URL";
    const std::string plain = Lower(Unescaped(url));
    for (const char* script : {"<script", "javascript:", "vbscript:", "onerror=", "onload="})
        if (plain.find(script) != std::string::npos) return "the link carries a script";
    for (std::size_t at = plain.find(".."); at != std::string::npos; at = plain.find("..", at + 1)) {
        const bool starts = at == 0 || std::string("/\\=?&:").find(plain[at - 1]) != std::string::npos;
        const bool ends = at + 2 == plain.size() || std::string("/\\&#").find(plain[at + 2]) != std::string::npos;
        if (starts && ends) return "the link carries a path that climbs out of its folder";
    }
    return std::nullopt;
}

}  // namespace hall
