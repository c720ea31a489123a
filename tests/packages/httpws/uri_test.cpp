/*
 * Checks Uri::Parse with two tables: texts with the parts they must yield, and texts that must
 * throw UriError.
 */
#include "packages/httpws/uri.h"

#include <gtest/gtest.h>

using httpws::Uri;

TEST(Uri, ParsesTheParts) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* target;
        const char* hostHeader;
    };
    // Together the rows fix these rules: the scheme is lowered but the host keeps its case, user
    // info and fragment are dropped, an empty path becomes "/", and dot segments stay. IPv6
    // brackets leave host but return in the Host header, which names only a port that is not the
    // default.
    const Case cases[] = {
        {"ws://127.0.0.1:5001", "ws", "127.0.0.1", 5001, "/", "127.0.0.1:5001"},
        {"WSS://Example.com/game?id=1#frag", "wss", "Example.com", 443, "/game?id=1", "Example.com"},
        {"http://[::1]:8080/a/b", "http", "::1", 8080, "/a/b", "[::1]:8080"},
        {"https://user@host.example?q", "https", "host.example", 443, "/?q", "host.example"},
        {"http://h/a/../b?x=1#f", "http", "h", 80, "/a/../b?x=1", "h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Uri uri = Uri::Parse(c.text);
        EXPECT_EQ(uri.scheme, c.scheme);
        EXPECT_EQ(uri.host, c.host);
        EXPECT_EQ(uri.port, c.port);
        EXPECT_EQ(uri.target, c.target);
        EXPECT_EQ(uri.HostHeader(), c.hostHeader);
    }
}

TEST(Uri, RefusesMalformedText) {
    // Ports 0 and 65536 lie just outside the accepted range, and gopher is well formed but not an
    // accepted scheme.
    for (const char* text :
         {"", "127.0.0.1:5001", "ws:/host", "ws://", "ws://:80/", "ws://host:0", "ws://host:65536", "ws://host:12x",
          "ws://ho st/", "ftp1://host", "ws://[::1/", "1ws://host", "gopher://host/"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Uri::Parse(text), httpws::UriError);
    }
}
