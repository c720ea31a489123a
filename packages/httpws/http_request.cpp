#include "packages/httpws/http_request.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/asset_names.h"
#include "packages/httpws/dispatcher.h"
#include "packages/httpws/http_manager.h"
#include "packages/httpws/http_transfer.h"
#include "packages/httpws/http_worker.h"
#include "packages/httpws/text_encoding.h"
#include "packages/httpws/tls_settings.h"

namespace httpws {
namespace {

bool SameName(const std::string& a, const std::string& b) { return engine::ToLowerAscii(a) == engine::ToLowerAscii(b); }

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HTTPRequest::Transfer*>(user);
    std::size_t n = size * count;
    t->response->Data.insert(t->response->Data.end(), data, data + n);
    return n;
}

// Each status line starts a new response (an interim 100 Continue, a proxy's answer).
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HTTPRequest::Transfer*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->response = std::make_unique<HTTPResponse>();
        auto sp = line.find(' ');
        if (sp != std::string_view::npos) {
            std::string_view rest = line.substr(sp + 1);
            auto sp2 = rest.find(' ');
            try {
                t->response->StatusCode = std::stoi(std::string(rest.substr(0, sp2)));
            } catch (...) {}
            if (sp2 != std::string_view::npos) t->response->Message = Trim(rest.substr(sp2 + 1));
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t->response->Headers[engine::ToLowerAscii(Trim(line.substr(0, colon)))].push_back(Trim(line.substr(colon + 1)));
    }
    return n;
}

int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    return static_cast<HTTPRequest::Transfer*>(user)->Progress(dlTotal, dlNow, ulTotal, ulNow);
}

Bytes ToDer(X509* cert) {
    int len = i2d_X509(cert, nullptr);
    if (len <= 0) return {};
    Bytes der(static_cast<std::size_t>(len));
    unsigned char* p = der.data();
    i2d_X509(cert, &p);
    return der;
}

// Replaces OpenSSL's chain check with the request's own verifier; curl checks the host name after.
int VerifyWithRequest(X509_STORE_CTX* ctx, void* user) {
    auto* t = static_cast<HTTPRequest::Transfer*>(user);
    X509* leaf = X509_STORE_CTX_get0_cert(ctx);
    std::vector<Bytes> chain;
    if (leaf) chain.push_back(ToDer(leaf));
    if (STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(ctx)) {
        for (int i = 0; i < sk_X509_num(sent); ++i) {
            X509* c = sk_X509_value(sent, i);
            if (c != leaf && (!leaf || X509_cmp(c, leaf) != 0)) chain.push_back(ToDer(c));
        }
    }
    bool ok = false;
    try {
        if (t->verifier) ok = t->verifier->IsValid(t->uri, chain);
        if (t->check && (t->verifier == nullptr || ok))
            ok = !chain.empty() && t->check(*t->request, chain.front(), chain);
    } catch (...) {
        ok = false;
    }
    if (!ok) X509_STORE_CTX_set_error(ctx, X509_V_ERR_APPLICATION_VERIFICATION);
    return ok ? 1 : 0;
}

CURLcode OnSslContext(CURL*, void* sslCtx, void* user) {
    auto* t = static_cast<HTTPRequest::Transfer*>(user);
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    if (!t->caFile.empty() && SSL_CTX_load_verify_locations(ctx, t->caFile.c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    if (t->verifier || t->check) SSL_CTX_set_cert_verify_callback(ctx, VerifyWithRequest, t);
    return CURLE_OK;
}

std::string UrlEncode(CURL* easy, const std::string& text) {
    char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

}  // namespace

std::optional<std::string> HTTPResponse::GetFirstHeaderValue(const std::string& name) const {
    auto it = Headers.find(engine::ToLowerAscii(name));
    if (it == Headers.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

std::shared_ptr<HTTPRequest> HTTPRequest::Create(const std::string& uri, HTTPMethods method,
                                                 OnRequestFinishedDelegate callback) {
    Uri parsed = Uri::Parse(uri);
    if (parsed.scheme != "http" && parsed.scheme != "https") throw UriError("Not an HTTP URI: " + uri);
    auto request = std::shared_ptr<HTTPRequest>(new HTTPRequest());
    request->CurrentUri = std::move(parsed);
    request->MethodType = method;
    request->Callback = std::move(callback);
    request->ConnectTimeout = HTTPManager::ConnectTimeout();
    request->Timeout = HTTPManager::RequestTimeout();
    return request;
}

void HTTPRequest::AddField(const std::string& name, const std::string& value) { fields_.push_back({name, value, {}}); }

void HTTPRequest::AddField(const std::string& name, const std::string& value, const std::string& encoding) {
    EncodeText(value, encoding);  // refuse an unknown encoding here, where the caller can see it
    fields_.push_back({name, value, encoding});
}

void HTTPRequest::AddBinaryData(const std::string& name, const Bytes& contents) {
    parts_.push_back({name, contents, std::nullopt, std::nullopt});
}

void HTTPRequest::AddBinaryData(const std::string& name, const Bytes& contents, const std::string& fileName) {
    parts_.push_back({name, contents, fileName, std::nullopt});
}

void HTTPRequest::AddBinaryData(const std::string& name, const Bytes& contents, const std::string& fileName,
                                const std::string& mimeType) {
    parts_.push_back({name, contents, fileName, mimeType});
}

void HTTPRequest::SetRawData(Bytes data) { rawData_ = std::move(data); }

void HTTPRequest::AddHeader(const std::string& name, const std::string& value) { headers_.emplace_back(name, value); }

void HTTPRequest::SetHeader(const std::string& name, const std::string& value) {
    RemoveHeader(name);
    AddHeader(name, value);
}

void HTTPRequest::RemoveHeader(const std::string& name) {
    std::erase_if(headers_, [&](const auto& h) { return SameName(h.first, name); });
}

bool HTTPRequest::HasHeader(const std::string& name) const {
    return std::any_of(headers_.begin(), headers_.end(), [&](const auto& h) { return SameName(h.first, name); });
}

void HTTPRequest::EnumerateHeaders(const OnHeaderEnumerationDelegate& callback) const {
    if (!callback) return;
    std::vector<std::pair<std::string, std::vector<std::string>>> grouped;
    for (const auto& [name, value] : headers_) {
        auto it = std::find_if(grouped.begin(), grouped.end(), [&](const auto& g) { return SameName(g.first, name); });
        if (it == grouped.end())
            grouped.push_back({name, {value}});
        else
            it->second.push_back(value);
    }
    for (const auto& [name, values] : grouped) callback(name, values);
}

std::shared_ptr<HTTPRequest> HTTPRequest::Send() {
    if (sent_ && !IsDone()) return shared_from_this();
    if (sent_ || disposed_) return shared_from_this();
    sent_ = true;
    abortRequested_ = false;
    downloaded_ = downloadLength_ = uploaded_ = uploadLength_ = 0;
    response_.reset();
    exception_.clear();
    state_ = HTTPRequestStates::Queued;
    HttpWorker::Instance().Add(std::make_unique<Transfer>(shared_from_this(), false));
    return shared_from_this();
}

void HTTPRequest::SendBlocking() {
    if (sent_ || disposed_) return;
    sent_ = true;
    abortRequested_ = false;
    response_.reset();
    exception_.clear();
    state_ = HTTPRequestStates::Processing;
    HttpWorker::Instance();  // curl's global set-up
    Transfer transfer(shared_from_this(), true);
    transfer.Complete(curl_easy_perform(transfer.easy));
}

void HTTPRequest::Abort() {
    auto s = State();
    if (s != HTTPRequestStates::Queued && s != HTTPRequestStates::Processing) return;
    abortRequested_ = true;
    HttpWorker::Instance().Wake();
}

void HTTPRequest::Dispose() {
    disposed_ = true;
    Callback = nullptr;
    OnUploadProgress = nullptr;
    OnDownloadProgress = nullptr;
    OnBeforeRedirection = nullptr;
    response_.reset();
    Abort();
}

void HTTPRequest::Finish(HTTPRequestStates state, std::unique_ptr<HTTPResponse> response, std::string exception,
                         std::string redirectUrl) {
    if (disposed_) {
        state_ = state;
        return;
    }
    if (state == HTTPRequestStates::Finished && response && IsRedirectAllowed && RedirectCount < MaxRedirects &&
        !redirectUrl.empty()) {
        int code = response->StatusCode;
        Uri target;
        if ((code == 301 || code == 302 || code == 303 || code == 307 || code == 308) &&
            Uri::TryParse(redirectUrl, target) && (target.scheme == "http" || target.scheme == "https")) {
            bool follow = OnBeforeRedirection ? OnBeforeRedirection(*this, *response, target) : true;
            if (follow && !disposed_) {
                ++RedirectCount;
                CurrentUri = std::move(target);
                if (code == 303 || ((code == 301 || code == 302) && MethodType == HTTPMethods::Post)) {
                    MethodType = HTTPMethods::Get;  // as browsers do: the body is not sent again
                    fields_.clear();
                    parts_.clear();
                    rawData_.reset();
                }
                sent_ = false;
                Send();
                return;
            }
        }
    }
    response_ = std::move(response);
    exception_ = std::move(exception);
    state_ = state;
    if (Callback) {
        auto keep = shared_from_this();
        Callback(*this, response_.get());
    }
}

HTTPRequest::Transfer::Transfer(std::shared_ptr<HTTPRequest> req, bool runBlocking)
    : request(std::move(req)), response(std::make_unique<HTTPResponse>()), blocking(runBlocking) {
    HTTPRequest& r = *request;
    uri = r.CurrentUri;
    caFile = TlsSettings::CaFile();
    verifier = r.CustomCertificationVerifier;
    check = r.CustomCertificateCheck;
    reportUpload = !blocking && r.OnUploadProgress;
    reportDownload = !blocking && r.OnDownloadProgress;

    easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, uri.text.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // HTTP/1.1: the status line's reason text is part of the answer.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (blocking && r.IsRedirectAllowed) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(r.MaxRedirects));
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    } else {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<std::int64_t>(1, r.ConnectTimeout.count())));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(0, r.Timeout.count())));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty() || verifier || check) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
    }
    if (verifier || check) {
        // A connection checked by this request's own verifier is never shared with another.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }

    bool hasBody = r.rawData_ || !r.fields_.empty() || !r.parts_.empty();
    switch (r.MethodType) {
        case HTTPMethods::Get: break;
        case HTTPMethods::Head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
        case HTTPMethods::Post: curl_easy_setopt(easy, CURLOPT_POST, 1L); break;
        case HTTPMethods::Put: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT"); break;
        case HTTPMethods::Delete: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
        case HTTPMethods::Patch: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PATCH"); break;
    }
    bool sendsBody = r.MethodType != HTTPMethods::Get && r.MethodType != HTTPMethods::Head;
    std::string contentType;
    if (sendsBody && r.rawData_) {
        body.assign(r.rawData_->begin(), r.rawData_->end());
        contentType = "application/octet-stream";
    } else if (sendsBody && !r.parts_.empty()) {
        mime = curl_mime_init(easy);
        for (const auto& f : r.fields_) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, f.name.c_str());
            std::string value = EncodeText(f.value, f.encoding);
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto& p : r.parts_) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, p.name.c_str());
            curl_mime_data(part, reinterpret_cast<const char*>(p.contents.data()), p.contents.size());
            if (p.fileName) curl_mime_filename(part, p.fileName->c_str());
            if (p.mimeType) curl_mime_type(part, p.mimeType->c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    } else if (sendsBody && !r.fields_.empty()) {
        for (const auto& f : r.fields_) {
            if (!body.empty()) body += '&';
            body += UrlEncode(easy, f.name) + "=" + UrlEncode(easy, EncodeText(f.value, f.encoding));
        }
        contentType = "application/x-www-form-urlencoded";
    }
    if (sendsBody && !mime) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        if (r.MethodType != HTTPMethods::Post && !hasBody)
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    }
    for (const auto& [name, value] : r.headers_)
        headers = curl_slist_append(headers, (name + (value.empty() ? ";" : ": " + value)).c_str());
    if (!contentType.empty() && !r.HasHeader("Content-Type"))
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

HTTPRequest::Transfer::~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
}

void HTTPRequest::Transfer::Complete(CURLcode result) {
    HTTPRequestStates state = HTTPRequestStates::Finished;
    std::string exception;
    std::string redirect;
    if (result == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        response->StatusCode = static_cast<int>(code);
        char* location = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) redirect = location;
    } else {
        exception = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        if (result == CURLE_ABORTED_BY_CALLBACK) {
            state = HTTPRequestStates::Aborted;
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            curl_off_t connectTime = 0;
            curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
            state = connectTime == 0 ? HTTPRequestStates::ConnectionTimedOut : HTTPRequestStates::TimedOut;
        } else {
            state = HTTPRequestStates::Error;
        }
        response.reset();
    }
    if (blocking) {
        request->Finish(state, std::move(response), std::move(exception), {});
        return;
    }
    EventDispatcher::Post([req = request, state, resp = std::shared_ptr<HTTPResponse>(response.release()),
                           exception = std::move(exception), redirect = std::move(redirect)]() mutable {
        std::unique_ptr<HTTPResponse> owned;
        if (resp) owned = std::make_unique<HTTPResponse>(std::move(*resp));
        req->Finish(state, std::move(owned), std::move(exception), std::move(redirect));
    });
}

int HTTPRequest::Transfer::Progress(std::int64_t dlTotal, std::int64_t dlNow, std::int64_t ulTotal,
                                    std::int64_t ulNow) {
    auto& r = *request;
    r.downloaded_ = dlNow;
    r.downloadLength_ = dlTotal;
    r.uploaded_ = ulNow;
    r.uploadLength_ = ulTotal;
    if (reportDownload && dlNow != lastDown) {
        lastDown = dlNow;
        EventDispatcher::Post([req = request, dlNow, dlTotal] {
            if (req->OnDownloadProgress && !req->IsDone()) req->OnDownloadProgress(*req, dlNow, dlTotal);
        });
    }
    if (reportUpload && ulNow != lastUp && ulTotal > 0) {
        lastUp = ulNow;
        EventDispatcher::Post([req = request, ulNow, ulTotal] {
            if (req->OnUploadProgress && !req->IsDone()) req->OnUploadProgress(*req, ulNow, ulTotal);
        });
    }
    return r.abortRequested_.load() ? 1 : 0;
}

void HTTPRequest::Transfer::CompleteAborted() { Complete(CURLE_ABORTED_BY_CALLBACK); }

}  // namespace httpws
