#pragma once
// Absolute URLs split by libcurl's URL parser, the one the transfers themselves use.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct UrlParts {
    std::string scheme;            // lower case
    std::string host;              // as written, without the brackets of an IPv6 literal
    std::optional<unsigned> port;  // none when the text gives none
    std::string target;            // path and query ("/" at least); the fragment is left out
};

// None unless `text` is an absolute URL "scheme://host..." with a host, whatever its scheme; the
// path is kept as written (no dot segments removed, nothing encoded).
std::optional<UrlParts> ParseUrl(std::string_view text);

}  // namespace engine
