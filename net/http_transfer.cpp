#include "net/http_transfer.h"

#include <curl/curl.h>

#include "engine/assets/image_decode.h"
#include "engine/core/player.h"
#include "engine/web/tls_trust.h"
#include "packages/httpws/text_encoding.h"

namespace hall {

namespace {

std::chrono::milliseconds Millis(double seconds) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(seconds < 0 ? 0 : seconds));
}

std::shared_ptr<httpws::HTTPRequest> Make(const std::string& url, httpws::HTTPMethods method) {
    auto r = httpws::HTTPRequest::Create(url, method);
    r->CustomCertificationVerifier = std::make_shared<CustomVerifier>();
    return r;
}

}  // namespace

bool CustomVerifier::IsValid(const httpws::Uri& serverUri, const std::vector<httpws::Bytes>& certs) {
    return engine::VerifyCertificateChain(certs, serverUri.host);
}

bool WebRequestCertificate::ValidateCertificate(const engine::WebBytes& certificateData) {
    return engine::VerifyCertificateChain({certificateData}, "");
}

void HttpTransferForm::AddField(std::string fieldName, std::string value, std::optional<std::string> e) {
    tempFieldList.push_back({std::move(fieldName), std::move(value), std::move(e)});
}

void HttpTransferForm::AddBinaryData(std::string fieldName, HttpBytes contents, std::optional<std::string> fileName,
                                     std::optional<std::string> mimeType) {
    tempBinaryDataList.push_back({std::move(fieldName), std::move(contents), std::move(fileName), std::move(mimeType)});
}

void HttpTransferForm::SetForm(httpws::HTTPRequest* request) const {
    if (!request) return;
    for (const auto& f : tempFieldList) {
        if (f.e)
            request->AddField(f.fieldName, f.value, *f.e);
        else
            request->AddField(f.fieldName, f.value);
    }
    for (const auto& b : tempBinaryDataList) {
        if (b.fileName && b.mimeType)
            request->AddBinaryData(b.fieldName, b.contents, *b.fileName, *b.mimeType);
        else if (b.fileName)
            request->AddBinaryData(b.fieldName, b.contents, *b.fileName);
        else
            request->AddBinaryData(b.fieldName, b.contents);
    }
}

HttpTransfer::HttpTransfer(const std::string& url) : m_httpRequest(Make(url, httpws::HTTPMethods::Get)) {}

HttpTransfer::HttpTransfer(const std::string& url, const HttpTransferForm& form)
    : m_httpRequest(Make(url, httpws::HTTPMethods::Post)) {
    form.SetForm(m_httpRequest.get());
}

HttpTransfer::HttpTransfer(const std::string& url, const HttpBytes& body)
    : m_httpRequest(Make(url, httpws::HTTPMethods::Post)) {
    m_httpRequest->SetRawData(body);
}

httpws::HTTPRequest& HttpTransfer::Live() const {
    if (!m_httpRequest) throw std::logic_error("The HttpTransfer was disposed.");
    return *m_httpRequest;
}

const httpws::HTTPResponse& HttpTransfer::Answer() const {
    const httpws::HTTPResponse* response = Live().Response();
    if (!response) throw std::logic_error("The HttpTransfer has no response.");
    return *response;
}

void HttpTransfer::set_ConnectTimeout(double seconds) { Live().ConnectTimeout = Millis(seconds); }
void HttpTransfer::set_timeout(double seconds) { Live().Timeout = Millis(seconds); }
void HttpTransfer::set_Callback(httpws::OnRequestFinishedDelegate callback) { Live().Callback = std::move(callback); }

bool HttpTransfer::isDone() const { return Live().IsDone(); }

std::optional<std::string> HttpTransfer::error() const {
    using S = httpws::HTTPRequestStates;
    const auto& r = Live();
    switch (r.State()) {
        case S::Initial:
        case S::Queued:
        case S::Processing: return std::nullopt;
        case S::Finished: {
            const httpws::HTTPResponse* response = r.Response();
            if (response && (response->IsSuccess() || response->StatusCode == 304)) return std::nullopt;
            return response ? response->Message : std::string();
        }
        case S::Error: return "Request Finished with Error! ";
        case S::Aborted: return "Request Aborted!";
        case S::ConnectionTimedOut: return "Connection Timed Out!";
        case S::TimedOut: return "Processing the request Timed Out!";
    }
    return "Request Unknown Error";
}

const HttpBytes& HttpTransfer::bytes() const { return Answer().Data; }
std::string HttpTransfer::text() const { return Answer().DataAsText(); }

std::shared_ptr<engine::Texture2D> HttpTransfer::texture() const {
    engine::DecodedImage image = engine::DecodeImage(Answer().Data);
    auto t = std::make_shared<engine::Texture2D>(image.width, image.height);
    t->SetPixels32(image.pixels);
    return t;
}

std::int32_t HttpTransfer::bytesDownloaded() const { return static_cast<std::int32_t>(Live().Downloaded()); }

float HttpTransfer::progress() const {
    const auto& r = Live();
    return r.DownloadLength() > 0 ? static_cast<float>(r.Downloaded()) / static_cast<float>(r.DownloadLength()) : 0.0f;
}

float HttpTransfer::uploadProgress() const {
    const auto& r = Live();
    return r.UploadLength() > 0 ? static_cast<float>(r.Uploaded()) / static_cast<float>(r.UploadLength()) : 0.0f;
}

std::shared_ptr<httpws::HTTPRequest> HttpTransfer::Send() {
    if (!m_httpRequest) return nullptr;
    return m_httpRequest->Send();
}

void HttpTransfer::Abort() {
    if (m_httpRequest) m_httpRequest->Abort();
}

void HttpTransfer::Dispose() {
    if (!m_httpRequest) return;
    m_httpRequest->Dispose();
    m_httpRequest.reset();
}

bool HttpTransfer::keepWaiting() const { return static_cast<int>(Live().State()) < 3; }

void HttpTransfer::Reset() const { throw std::logic_error("HttpTransfer.Reset is not implemented."); }

std::string HttpTransfer::EscapeURL(const std::string& s, const std::string& e) {
    std::string bytes = httpws::EncodeText(s, e);
    char* out = curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size()));
    std::string text = out ? out : "";
    curl_free(out);
    // Form escaping: spaces as '+'.
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "%20") == 0) {
            result += '+';
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string HttpTransfer::UnEscapeURL(const std::string& s, const std::string&) {
    std::string plus = s;
    for (auto& c : plus)
        if (c == '+') c = ' ';
    int n = 0;
    char* out = curl_easy_unescape(nullptr, plus.data(), static_cast<int>(plus.size()), &n);
    std::string text(out ? out : "", static_cast<std::size_t>(n));
    curl_free(out);
    return text;
}

std::shared_ptr<engine::CachedArchiveDownload> HttpTransfer::LoadFromCacheOrDownload(const std::string& url,
                                                                                     int version, std::uint32_t crc) {
    return engine::CachedArchiveDownload::Start(url, "v" + std::to_string(version), crc);
}

std::shared_ptr<engine::CachedArchiveDownload> HttpTransfer::LoadFromCacheOrDownload(const std::string& url,
                                                                                     const std::string& hash,
                                                                                     std::uint32_t crc) {
    return engine::CachedArchiveDownload::Start(url, "h" + hash, crc);
}

}  // namespace hall
