#pragma once
// One HTTP request over the package's transfer thread (libcurl). Built and read on the main thread;
// progress, redirection and completion callbacks run through the EventDispatcher. The counters
// (Downloaded, DownloadLength, Uploaded, UploadLength) may be read at any time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/bytes.h"
#include "packages/httpws/uri.h"

namespace httpws {

using engine::Bytes;

enum class HTTPMethods { Get, Head, Post, Put, Delete, Patch };

enum class HTTPRequestStates : int {
    Initial = 0,
    Queued = 1,
    Processing = 2,
    Finished = 3,  // a response arrived, whatever its status
    Error = 4,     // transport or TLS failure
    Aborted = 5,
    ConnectionTimedOut = 6,
    TimedOut = 7,  // the whole request took longer than Timeout
};

class HTTPResponse {
public:
    int StatusCode = 0;
    std::string Message;  // the reason text of the status line
    Bytes Data;
    // Header names in lower case, values in arrival order.
    std::map<std::string, std::vector<std::string>> Headers;

    bool IsSuccess() const { return StatusCode >= 200 && StatusCode < 300; }
    std::string DataAsText() const { return std::string(Data.begin(), Data.end()); }
    std::optional<std::string> GetFirstHeaderValue(const std::string& name) const;
};

class HTTPRequest;

using OnRequestFinishedDelegate = std::function<void(HTTPRequest& request, HTTPResponse* response)>;
using OnUploadProgressDelegate = std::function<void(HTTPRequest& request, std::int64_t uploaded, std::int64_t length)>;
using OnDownloadProgressDelegate =
    std::function<void(HTTPRequest& request, std::int64_t downloaded, std::int64_t length)>;
// Answers whether to follow; the request goes on to redirectUri when it answers true.
using OnBeforeRedirectionDelegate =
    std::function<bool(HTTPRequest& request, HTTPResponse& response, const Uri& redirectUri)>;
using OnHeaderEnumerationDelegate =
    std::function<void(const std::string& header, const std::vector<std::string>& values)>;
// (request, server certificate as DER, the chain the server sent as DER, server first).
using CertificateCheckDelegate =
    std::function<bool(HTTPRequest& request, const Bytes& certificate, const std::vector<Bytes>& chain)>;

// A certificate check that replaces the chain validation. It runs on the transfer thread, so it
// must not touch main-thread state. The host name is checked as well, whatever it answers.
class ICertificateVerifier {
public:
    virtual ~ICertificateVerifier() = default;
    virtual bool IsValid(const Uri& serverUri, const std::vector<Bytes>& chain) = 0;
};

class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
public:
    // Raises UriError for a malformed URI or a scheme other than http/https.
    static std::shared_ptr<HTTPRequest> Create(const std::string& uri, HTTPMethods method = HTTPMethods::Get,
                                               OnRequestFinishedDelegate callback = {});

    Uri CurrentUri;  // follows redirections
    HTTPMethods MethodType = HTTPMethods::Get;

    // Set from HTTPManager's defaults at creation.
    std::chrono::milliseconds ConnectTimeout;
    std::chrono::milliseconds Timeout;

    bool IsRedirectAllowed = true;
    int MaxRedirects = 10;
    int RedirectCount = 0;

    OnRequestFinishedDelegate Callback;
    OnUploadProgressDelegate OnUploadProgress;
    OnDownloadProgressDelegate OnDownloadProgress;
    OnBeforeRedirectionDelegate OnBeforeRedirection;

    std::shared_ptr<ICertificateVerifier> CustomCertificationVerifier;
    CertificateCheckDelegate CustomCertificateCheck;

    // Form: text fields always go before binary parts. Only fields: urlencoded; any part: multipart.
    void AddField(const std::string& name, const std::string& value);
    void AddField(const std::string& name, const std::string& value, const std::string& encoding);
    void AddBinaryData(const std::string& name, const Bytes& contents);
    void AddBinaryData(const std::string& name, const Bytes& contents, const std::string& fileName);
    void AddBinaryData(const std::string& name, const Bytes& contents, const std::string& fileName,
                       const std::string& mimeType);
    // A raw body, sent instead of any form (Content-Type application/octet-stream unless set).
    void SetRawData(Bytes data);

    void AddHeader(const std::string& name, const std::string& value);
    void SetHeader(const std::string& name, const std::string& value);  // replaces earlier values
    void RemoveHeader(const std::string& name);
    bool HasHeader(const std::string& name) const;
    void EnumerateHeaders(const OnHeaderEnumerationDelegate& callback) const;

    // Once; a later call does nothing. Returns this request.
    std::shared_ptr<HTTPRequest> Send();
    // Runs the whole transfer on the calling thread; the state, the response and the callback
    // are there when it returns. Redirections are followed without asking; no progress events.
    void SendBlocking();
    void Abort();
    // Forgets the callbacks and the response and aborts a running transfer without callback.
    void Dispose();

    HTTPRequestStates State() const { return state_.load(); }
    bool IsDone() const { return static_cast<int>(State()) >= 3; }
    HTTPResponse* Response() const { return response_.get(); }
    // The same response, shared (for holders that may outlive Dispose).
    std::shared_ptr<HTTPResponse> SharedResponse() const { return response_; }
    // The failure text for states 4, 6 and 7.
    const std::string& Exception() const { return exception_; }

    std::int64_t Downloaded() const { return downloaded_.load(); }
    std::int64_t DownloadLength() const { return downloadLength_.load(); }
    std::int64_t Uploaded() const { return uploaded_.load(); }
    std::int64_t UploadLength() const { return uploadLength_.load(); }

    struct Field {
        std::string name, value, encoding;
    };
    struct BinaryPart {
        std::string name;
        Bytes contents;
        std::optional<std::string> fileName, mimeType;
    };
    const std::vector<Field>& Fields() const { return fields_; }
    const std::vector<BinaryPart>& BinaryParts() const { return parts_; }
    const std::optional<Bytes>& RawData() const { return rawData_; }
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }

    struct Transfer;  // transfer-thread side

private:
    HTTPRequest() = default;
    friend struct Transfer;
    friend class HttpWorker;

    void Finish(HTTPRequestStates state, std::unique_ptr<HTTPResponse> response, std::string exception,
                std::string redirectUrl);

    std::vector<Field> fields_;
    std::vector<BinaryPart> parts_;
    std::optional<Bytes> rawData_;
    std::vector<std::pair<std::string, std::string>> headers_;

    std::atomic<HTTPRequestStates> state_{HTTPRequestStates::Initial};
    std::shared_ptr<HTTPResponse> response_;
    std::string exception_;
    std::atomic<std::int64_t> downloaded_{0}, downloadLength_{0}, uploaded_{0}, uploadLength_{0};
    std::atomic<bool> abortRequested_{false};
    bool sent_ = false;
    bool disposed_ = false;
};

}  // namespace httpws
