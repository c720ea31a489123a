#include "packages/httpws/uri.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace httpws {
namespace {

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool HasBadChar(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace

std::uint16_t Uri::DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    return 0;
}

std::string Uri::HostHeader() const {
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != DefaultPort(scheme)) h += ":" + std::to_string(port);
    return h;
}

bool Uri::TryParse(std::string_view text, Uri& out) {
    if (text.empty() || HasBadChar(text)) return false;
    auto colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view scheme = text.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
        !std::all_of(scheme.begin(), scheme.end(), IsSchemeChar))
        return false;
    std::string_view rest = text.substr(colon + 3);
    auto pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    std::string_view target = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

    std::string_view host, portText;
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            portText = after.substr(1);
        }
    } else {
        auto pc = authority.rfind(':');
        host = authority.substr(0, pc);
        if (pc != std::string_view::npos) portText = authority.substr(pc + 1);
    }
    if (host.empty()) return false;

    Uri uri;
    uri.scheme.assign(scheme);
    std::transform(uri.scheme.begin(), uri.scheme.end(), uri.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    uri.host.assign(host);
    uri.port = DefaultPort(uri.scheme);
    if (!portText.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (ec != std::errc{} || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return false;
        uri.port = static_cast<std::uint16_t>(value);
    }
    if (uri.port == 0) return false;
    if (auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
    uri.target = target.empty() || target[0] != '/' ? "/" + std::string(target) : std::string(target);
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
