#pragma once
// Absolute URIs for the package's requests and sockets (http, https, ws, wss).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace httpws {

class UriError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct Uri {
    std::string scheme;      // lower case
    std::string host;        // without brackets for IPv6 literals
    std::uint16_t port = 0;  // the scheme's default when the text has none
    std::string target;      // path and query, at least "/"
    std::string text;        // the original text

    bool IsSecure() const { return scheme == "https" || scheme == "wss"; }
    // host[:port] as a Host header or handshake wants it (port left out when it is the default).
    std::string HostHeader() const;

    // Raises UriError on anything but an absolute URI with a host.
    static Uri Parse(std::string_view text);
    static bool TryParse(std::string_view text, Uri& out);
    static std::uint16_t DefaultPort(std::string_view scheme);
};

}  // namespace httpws
