#pragma once
// The scripts' HTTP request object over the HTTP package: one request made for a URL (optionally
// with a form or a raw body), sent once, then polled or waited for; its form; and the certificate
// checks of its requests and of the engine's web requests.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/texture2d.h"
#include "engine/web/cached_archive_download.h"
#include "engine/web/web_request.h"
#include "packages/httpws/http_request.h"

namespace hall {

using HttpBytes = std::vector<std::uint8_t>;

// Normal validation: a chain to a trusted root, validity periods, and the URI's host.
class CustomVerifier : public httpws::ICertificateVerifier {
public:
    bool IsValid(const httpws::Uri& serverUri, const std::vector<httpws::Bytes>& certs) override;
};

// A certificate check for the engine's web requests: the certificate chains to a trusted root and
// is within its validity period. The engine checks the host name of every request in any case.
class WebRequestCertificate : public engine::CertificateHandler {
public:
    bool ValidateCertificate(const engine::WebBytes& certificateData) override;
};

class HttpTransferForm {
public:
    struct Field {
        std::string fieldName, value;
        std::optional<std::string> e;  // text encoding; none for the package's default
    };
    struct BinaryData {
        std::string fieldName;
        HttpBytes contents;
        std::optional<std::string> fileName, mimeType;
    };

    void AddField(std::string fieldName, std::string value, std::optional<std::string> e = std::nullopt);
    void AddBinaryData(std::string fieldName, HttpBytes contents, std::optional<std::string> fileName = std::nullopt,
                       std::optional<std::string> mimeType = std::nullopt);
    // Every text field, then every binary part, each group in the order of addition. A media type
    // without a file name is not passed on.
    void SetForm(httpws::HTTPRequest* request) const;

    std::vector<Field> tempFieldList;
    std::vector<BinaryData> tempBinaryDataList;
};

class HttpTransfer {
public:
    // GET; POST with the form; POST with the raw body. A malformed URL throws.
    explicit HttpTransfer(const std::string& url);
    HttpTransfer(const std::string& url, const HttpTransferForm& form);
    HttpTransfer(const std::string& url, const HttpBytes& body);

    void set_ConnectTimeout(double seconds);
    void set_timeout(double seconds);
    void set_Callback(httpws::OnRequestFinishedDelegate callback);

    bool isDone() const;
    std::optional<std::string> error() const;
    const HttpBytes& bytes() const;
    std::string text() const;
    std::shared_ptr<engine::Texture2D> texture() const;
    std::int32_t bytesDownloaded() const;
    float progress() const;
    float uploadProgress() const;

    std::shared_ptr<httpws::HTTPRequest> Send();
    void Abort();
    void Dispose();

    // As a routine's wait: true while the request is still running.
    bool keepWaiting() const;
    bool MoveNext() const { return keepWaiting(); }
    [[noreturn]] void Reset() const;

    const std::shared_ptr<httpws::HTTPRequest>& request() const { return m_httpRequest; }

    static std::string EscapeURL(const std::string& s, const std::string& e = "utf-8");
    static std::string UnEscapeURL(const std::string& s, const std::string& e = "utf-8");
    // The engine's cached archive download for a version number or a hash text; crc 0 skips
    // the check.
    static std::shared_ptr<engine::CachedArchiveDownload> LoadFromCacheOrDownload(const std::string& url, int version,
                                                                                  std::uint32_t crc = 0);
    static std::shared_ptr<engine::CachedArchiveDownload> LoadFromCacheOrDownload(const std::string& url,
                                                                                  const std::string& hash,
                                                                                  std::uint32_t crc = 0);

private:
    httpws::HTTPRequest& Live() const;
    const httpws::HTTPResponse& Answer() const;

    std::shared_ptr<httpws::HTTPRequest> m_httpRequest;
};

}  // namespace hall
