#pragma once
// The engine's web requests: one HTTP exchange run on the transfer thread, with pluggable
// download, upload and certificate handlers. Handlers and the request's fields are used on the
// main thread only; the engine calls the download handler there as data arrives.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/async_operation.h"

namespace engine {

using WebBytes = std::vector<std::uint8_t>;

// Receives the answer's body. Subclasses see each response's start, its announced length, every
// block of data and the end of the content, all on the main thread.
class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;
    // Status and lower-case header names of the final response, before its first data.
    virtual void ReceiveResponse(long /*statusCode*/, const std::map<std::string, std::string>& /*headers*/) {}
    virtual void ReceiveContentLengthHeader(std::uint64_t /*contentLength*/) {}
    // False ends the transfer with an error.
    virtual bool ReceiveData(const std::uint8_t* /*data*/, int /*dataLength*/) { return true; }
    virtual void CompleteContent() {}
    virtual float GetProgress() { return 0; }
    // Why ReceiveData answered false, for the request's error text.
    virtual std::string GetErrorMsg() const { return {}; }
    virtual void Dispose() {}
};

// Keeps the whole body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
public:
    bool ReceiveData(const std::uint8_t* data, int dataLength) override;
    const WebBytes& data() const { return data_; }
    std::string text() const { return std::string(data_.begin(), data_.end()); }

private:
    WebBytes data_;
};

// The body to send.
class UploadHandlerRaw {
public:
    explicit UploadHandlerRaw(WebBytes data) : data_(std::move(data)) {}
    const WebBytes& data() const { return data_; }
    std::string contentType = "application/octet-stream";

private:
    WebBytes data_;
};

// Decides whether a server certificate is accepted, in place of the normal chain validation; the
// host name is checked in any case. Runs on the transfer thread, so it must not touch main-thread
// state. The default refuses every certificate.
class CertificateHandler {
public:
    virtual ~CertificateHandler() = default;
    virtual bool ValidateCertificate(const WebBytes& /*certificateData*/) { return false; }
    virtual void Dispose() {}
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    static std::shared_ptr<WebRequest> Create(std::string url, std::string method = "GET");
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, WebBytes body, std::string contentType);
    ~WebRequest();

    std::string url;
    std::string method = "GET";
    int timeout = 0;  // seconds for the whole exchange; 0 is none
    int redirectLimit = 32;
    bool chunkedTransfer = false;  // the transfer layer decides chunking itself
    bool disposeDownloadHandlerOnDispose = true;
    bool disposeUploadHandlerOnDispose = true;
    bool disposeCertificateHandlerOnDispose = true;
    std::shared_ptr<DownloadHandler> downloadHandler;
    std::shared_ptr<UploadHandlerRaw> uploadHandler;
    std::shared_ptr<CertificateHandler> certificateHandler;

    void SetRequestHeader(const std::string& name, const std::string& value);
    std::optional<std::string> GetRequestHeader(const std::string& name) const;
    // The final response's header (name in any case), when it had one.
    std::optional<std::string> GetResponseHeader(const std::string& name) const;

    // Once; a later call returns the same operation. Throws std::invalid_argument for a URL that
    // is not absolute http or https.
    std::shared_ptr<AsyncOperation> SendWebRequest();
    void Abort();
    // Aborts a running exchange without reporting it and disposes of the handlers it owns.
    void Dispose();

    bool isDone() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    // Empty while none: a transport failure, "Request aborted", "Request timeout", "Redirect limit
    // exceeded", or "HTTP/1.1 <code> <reason>" for a status of 400 or more.
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    std::uint64_t downloadedBytes() const { return downloaded_; }
    std::uint64_t uploadedBytes() const { return uploaded_; }
    float downloadProgress() const;
    float uploadProgress() const;
    bool sent() const { return operation_ != nullptr; }

    struct Shared;  // what the transfer thread shares with the request

private:
    WebRequest() = default;
    friend struct Shared;
    void Finish(Result result, std::string error, long code);
    void Deliver();  // main thread: hands queued data to the download handler

    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    std::map<std::string, std::string> responseHeaders_;
    std::shared_ptr<AsyncOperation> operation_;
    std::shared_ptr<Shared> shared_;
    Result result_ = Result::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::uint64_t downloaded_ = 0, uploaded_ = 0, downloadTotal_ = 0, uploadTotal_ = 0;
    bool disposed_ = false;
    bool handlerFailed_ = false;
};

}  // namespace engine
