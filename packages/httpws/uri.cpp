/*
 * Turns URL text into a Uri with its port filled in, and builds the Host value back from it.
 */
#include "packages/httpws/uri.h"

#include "engine/web/url.h"

namespace httpws {

std::uint16_t Uri::DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    // Zero means the scheme has no default here; names match in lower case only.
    return 0;
}

std::string Uri::HostHeader() const {
    // A colon in host marks an IPv6 literal: "::1" on wss port 8443 gives "[::1]:8443", on 443
    // just "[::1]".
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != DefaultPort(scheme)) h += ":" + std::to_string(port);
    return h;
}

bool Uri::TryParse(std::string_view text, Uri& out) {
    auto parts = engine::ParseUrl(text);
    if (!parts) return false;
    // Built in a local so that a failed parse leaves out untouched.
    Uri uri;
    uri.scheme = std::move(parts->scheme);
    uri.host = std::move(parts->host);
    uri.port = DefaultPort(uri.scheme);
    if (parts->port) {
        if (*parts->port == 0 || *parts->port > 65535) return false;
        uri.port = static_cast<std::uint16_t>(*parts->port);
    }
    if (uri.port == 0) return false;  // a scheme this package does not speak
    uri.target = std::move(parts->target);
    uri.text.assign(text);
    out = std::move(uri);
    return true;
}

Uri Uri::Parse(std::string_view text) {
    Uri uri;
    if (!TryParse(text, uri)) throw UriError("Invalid URI: " + std::string(text));
    return uri;
}

}  // namespace httpws
