#pragma once
// The HTTP side of the package: set-up, default time-outs and the transfer thread.
#include <chrono>
#include <memory>

#include "packages/httpws/http_request.h"

namespace httpws {

class HTTPManager {
public:
    // Starts the transfer thread (also done on the first request). Safe to call more than once.
    static void Setup();
    static std::shared_ptr<HTTPRequest> SendRequest(const std::shared_ptr<HTTPRequest>& request);

    // Defaults for new requests.
    static std::chrono::milliseconds ConnectTimeout();
    static void SetConnectTimeout(std::chrono::milliseconds value);
    static std::chrono::milliseconds RequestTimeout();
    static void SetRequestTimeout(std::chrono::milliseconds value);

    // Transfers not yet finished on the transfer thread.
    static std::size_t RunningTransfers();
};

}  // namespace httpws
