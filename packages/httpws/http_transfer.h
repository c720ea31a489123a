#pragma once
// Transfer-thread side of one request: the curl handle and everything it points into. Built on
// the main thread from a snapshot of the request, then owned by the worker.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "packages/httpws/http_request.h"

namespace httpws {

struct HTTPRequest::Transfer {
    // blocking: run by curl_easy_perform on the calling thread; curl follows redirections itself.
    Transfer(std::shared_ptr<HTTPRequest> request, bool blocking);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Ends the transfer from its curl result; posts the completion to the main thread.
    void Complete(CURLcode result);
    void CompleteAborted();
    // Progress from curl: updates the request's counters; non-zero asks curl to stop.
    int Progress(std::int64_t dlTotal, std::int64_t dlNow, std::int64_t ulTotal, std::int64_t ulNow);

    std::shared_ptr<HTTPRequest> request;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::unique_ptr<HTTPResponse> response;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::string caFile;
    Uri uri;
    std::shared_ptr<ICertificateVerifier> verifier;
    CertificateCheckDelegate check;
    bool blocking = false;
    bool reportUpload = false, reportDownload = false;
    std::int64_t lastUp = -1, lastDown = -1;
};

}  // namespace httpws
