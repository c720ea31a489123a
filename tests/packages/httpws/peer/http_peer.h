/*
 * Starts the Python peer through ChildProcess and builds URLs for it. Start must succeed before
 * Url is of use, since the port is known only from the peer's first output line.
 */
#pragma once
// The python HTTP(S) peer of tests/fixtures/httpws, started for one test.
#include <string>

#include "child_process.h"

namespace httpws_test {

class HttpPeer {
public:
    // Empty cert: plain HTTP.
    bool Start(const std::string& certFile = {}, const std::string& keyFile = {}) {
        std::vector<std::string> argv{SystemPython(), HTTPWS_FIXTURES_DIR "/http_peer.py"};
        if (!certFile.empty()) argv.insert(argv.end(), {"--cert", certFile, "--key", keyFile});
        secure_ = !certFile.empty();
        std::string line;
        // The peer announces itself with a line such as "PORT 40123"; the text after the first
        // five characters becomes the port.
        if (!child_.Start(argv) || !child_.ReadLine(line, std::chrono::seconds(10)) || line.rfind("PORT ", 0) != 0)
            return false;
        port_ = line.substr(5);
        return true;
    }
    std::string Url(const std::string& path) const {
        return (secure_ ? "https://localhost:" : "http://127.0.0.1:") + port_ + path;
    }

private:
    ChildProcess child_;
    std::string port_;
    bool secure_ = false;
};

}  // namespace httpws_test
