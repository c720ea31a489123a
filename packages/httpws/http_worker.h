#pragma once
// The one thread that runs every HTTP transfer (a libcurl multi handle), woken on new work.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "packages/httpws/http_request.h"

namespace httpws {

class HttpWorker {
public:
    static HttpWorker& Instance();
    ~HttpWorker();

    void Add(std::unique_ptr<HTTPRequest::Transfer> transfer);
    void Wake();
    std::size_t Running() const;

private:
    HttpWorker();
    void Run();
    void Step();

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<HTTPRequest::Transfer>> incoming_;
    std::size_t running_ = 0;
    bool quit_ = false;
    void* multi_ = nullptr;                                           // CURLM*
    std::map<void*, std::unique_ptr<HTTPRequest::Transfer>> active_;  // by CURL*
    std::thread thread_;
};

}  // namespace httpws
