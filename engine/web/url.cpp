/*
 * Splits an absolute URL into scheme, host, port and request target. ParseUrl refuses what curl
 * would be lenient about, lets curl parse the rest, then reads the pieces back through Part and
 * tidies them. A failure at any step gives no result at all, never a partly filled one.
 */
#include "engine/web/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace engine {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Copies curl's string so that it can be freed here. A part the URL does not have, such as a port,
// looks the same as a failed read: none.
std::optional<std::string> Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

bool HasBadChar(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Without the cast, UTF-8 bytes could be negative as char and be refused as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace

std::optional<UrlParts> ParseUrl(std::string_view text) {
    // curl would guess a scheme or take "host:port" for one; only "scheme://" is absolute here.
    const auto colon = text.find("://");
    // A separator found past position 0 also guarantees that text[0] exists.
    if (colon == std::string_view::npos || colon == 0 || HasBadChar(text) ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    // curl needs a terminated string, which a string_view need not be.
    const std::string whole(text);
    if (curl_url_set(url.get(), CURLUPART_URL, whole.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    auto scheme = Part(url.get(), CURLUPART_SCHEME);
    auto host = Part(url.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    parts.scheme = std::move(*scheme);
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "[::1]" becomes "::1".
    if (host->size() >= 2 && host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
    parts.host = std::move(*host);
    if (auto port = Part(url.get(), CURLUPART_PORT)) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(port->data(), port->data() + port->size(), value);
        if (ec != std::errc{} || end != port->data() + port->size()) return std::nullopt;
        parts.port = value;
    }
    std::string target = Part(url.get(), CURLUPART_PATH).value_or(std::string());
    if (!target.starts_with('/')) target = std::string(1, '/') + target;
    // curl returns the query without its question mark: "/a" and "b=1" join as "/a?b=1".
    if (auto query = Part(url.get(), CURLUPART_QUERY)) target.append(1, '?').append(*query);
    parts.target = std::move(target);
    return parts;
}

}  // namespace engine
