/*
 * Runs one HTTP exchange through libcurl and brings its outcome back to the main thread.
 * SendWebRequest copies the request's settings into a RequestTransfer and hands it to the worker,
 * where curl's callbacks turn headers, body blocks and the end into events queued in Shared. Push
 * posts a main-thread call to Deliver, which empties the queue, feeds the download handler and
 * calls Finish for the Done event. Request and transfer both own Shared, so either may go first.
 * Its byte count pauses the transfer when the main thread falls behind. URL, headers, body and
 * certificate handler must be set before sending.
 */
#include "engine/web/web_request.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <stdexcept>

#include "engine/assets/asset_names.h"
#include "engine/core/main_thread.h"
#include "engine/web/tls_trust.h"
#include "engine/web/web_client.h"
#include "engine/web/web_worker.h"

namespace engine {

namespace {

// Strips blanks at both ends and also the line end at the back, because curl hands over header
// lines with their CR LF: " text/html\r\n" becomes "text/html". A string of blanks becomes empty.
std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

// Blocks queued for the main thread beyond which the transfer waits for it to catch up.
constexpr std::size_t kPauseAbove = 8u << 20;
// The resume mark lies well under the pause mark so that a transfer does not flip between the two
// states at every block: it stops above 8388608 queued bytes and goes on below 2097152.
constexpr std::size_t kResumeBelow = 2u << 20;

}  // namespace

// Appends a copy, since the event that holds the block is destroyed when Deliver returns. It
// accepts every block, so this handler does not end a transfer by itself.
bool DownloadHandlerBuffer::ReceiveData(const std::uint8_t* data, int dataLength) {
    data_.insert(data_.end(), data, data + dataLength);
    return true;
}

struct WebRequest::Shared {
    struct Event {
        enum class Kind { Response, Length, Data, Done };
        explicit Event(Kind k) : kind(k) {}
        Kind kind;
        long code = 0;
        std::map<std::string, std::string> headers;
        std::uint64_t length = 0;
        WebBytes data;
        CURLcode result = CURLE_OK;
        std::string error;
    };

    // Guards events and deliveryPosted, which both threads change. The counters and the abort flag
    // are atomics and are used without it.
    std::mutex mutex;
    std::deque<Event> events;
    // True from the moment a Deliver call is posted until that call takes the queue, so at most
    // one is pending at a time.
    bool deliveryPosted = false;
    // Body bytes pushed but not yet taken up by Deliver; OnData compares it with the pause mark
    // and ReadyToResume with the resume mark.
    std::atomic<std::size_t> queuedBytes{0};
    std::atomic<bool> abort{false};
    std::atomic<std::uint64_t> up{0}, upTotal{0}, downTotal{0};
    // Weak, because the request owns this object: a strong pointer would form a cycle and keep
    // both alive. It is set before the worker gets the transfer and not changed afterwards.
    std::weak_ptr<WebRequest> request;

    // Queues an event and wakes the main thread once per batch: if three blocks arrive before the
    // main thread gets round to it, the first one posts and a single Deliver handles all three.
    // The posting is done after the lock is released.
    void Push(Event e) {
        bool post = false;
        {
            std::lock_guard lock(mutex);
            events.push_back(std::move(e));
            post = !deliveryPosted;
            deliveryPosted = true;
        }
        if (post)
            MainThread::Post([weak = request] {
                // The request may be gone by the time this runs; its events are then dropped with
                // Shared.
                if (auto r = weak.lock()) r->Deliver();
            });
    }
};

namespace {

// The curl side of one exchange. It is built on the thread that calls SendWebRequest and driven by
// the worker afterwards, so the constructor copies what it needs from the request and keeps no
// reference to it.
class RequestTransfer final : public web::Transfer {
public:
    RequestTransfer(WebRequest& r, std::shared_ptr<WebRequest::Shared> shared,
                    const std::vector<std::pair<std::string, std::string>>& headers)
        : shared_(std::move(shared)), followRedirects_(r.redirectLimit > 0) {
        CURL* e = easy();
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, r.redirectLimit)));
        // The request counts in seconds and curl in milliseconds, so 30 becomes 30000. With 0 or
        // less the option stays unset and curl applies no overall limit.
        if (r.timeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout) * 1000L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &RequestTransfer::OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &RequestTransfer::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        // curl calls the progress function only when this is switched off, and both the progress
        // figures and an abort during the transfer depend on that call.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &RequestTransfer::OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
        std::string method = r.method.empty() ? "GET" : r.method;
        if (r.uploadHandler) {
            // curl does not copy POSTFIELDS, so the body is kept in a member that lives as long as
            // the transfer.
            body_ = r.uploadHandler->data();
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.data());
            // A Content-Type set by the caller, in any letter case, takes the place of the upload
            // handler's own, so the header is not sent twice.
            bool typed = std::any_of(headers.begin(), headers.end(),
                                     [](auto& h) { return engine::ToLowerAscii(h.first) == "content-type"; });
            if (!typed) list_ = curl_slist_append(list_, ("Content-Type: " + r.uploadHandler->contentType).c_str());
        }
        if (method == "HEAD")
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        else if (method != "GET" && method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        else if (method == "POST" && !r.uploadHandler) {
            // A POST without an upload handler: setting the fields is what selects POST here, and
            // the explicit size of 0 gives it an empty body.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, "");
        }
        for (const auto& [name, value] : headers) list_ = curl_slist_append(list_, (name + ": " + value).c_str());
        // A header name with nothing after the colon makes curl leave that header out. Without
        // this curl may add "Expect: 100-continue" to larger bodies and wait for the server's
        // interim answer before sending them.
        list_ = curl_slist_append(list_, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, list_);
        // The lambda holds its own shared pointer, so the certificate handler outlives the request
        // if the transfer does. It is called on the transfer thread and passes on just the first
        // argument.
        if (auto handler = r.certificateHandler) {
            tls_.check = [handler](const WebBytes& certificate, const std::vector<WebBytes>&) {
                return handler->ValidateCertificate(certificate);
            };
        }
        ConfigureTls(e, tls_);
    }
    // curl uses the header list without copying it, so it can be freed only now that the worker
    // has taken the handle off its multi handle.
    ~RequestTransfer() override {
        if (list_) curl_slist_free_all(list_);
    }

    bool AbortRequested() const override { return shared_->abort.load(); }
    bool ReadyToResume() override { return shared_->queuedBytes.load() < kResumeBelow; }

    void Done(CURLcode result) override {
        WebRequest::Shared::Event e{WebRequest::Shared::Event::Kind::Done};
        e.result = result;
        // The error buffer holds the more specific text when curl wrote one; otherwise the general
        // text for the result code is used. Deliver reads it just for failures. The status code
        // stays 0 when no response arrived.
        e.error = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result);
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &e.code);
        shared_->Push(std::move(e));
    }

private:
    // Called by curl with one complete header line at a time. A status line starts a new response,
    // a blank line ends its headers, and the rest are collected in headers_ until then.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<RequestTransfer*>(user);
        std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // One exchange can bring several responses, such as a redirect and its target.
            // Clearing here keeps the headers of an earlier one out of the final one.
            t->headers_.clear();
            t->status_ = 0;
            auto sp = line.find(' ');
            // For "HTTP/1.1 200 OK" the space is at 8, so the three characters from 9 give 200.
            if (sp != std::string_view::npos) t->status_ = std::atol(std::string(line.substr(sp + 1, 3)).c_str());
        } else if (line == "\r\n" || line == "\n") {
            bool interim = t->status_ >= 100 && t->status_ < 200;
            // Interim answers and redirects that curl will follow are not reported, so the
            // download handler sees the final response alone. A 302 is still reported when
            // redirectLimit is 0 or it has no Location, since curl then stops at it.
            bool followed =
                t->followRedirects_ && t->status_ >= 300 && t->status_ < 400 && t->headers_.count("location");
            if (!interim && !followed) {
                WebRequest::Shared::Event e{WebRequest::Shared::Event::Kind::Response};
                e.code = t->status_;
                e.headers = t->headers_;
                auto length = t->headers_.find("content-length");
                t->shared_->Push(std::move(e));
                if (length != t->headers_.end()) {
                    WebRequest::Shared::Event l{WebRequest::Shared::Event::Kind::Length};
                    l.length = std::strtoull(length->second.c_str(), nullptr, 10);
                    t->shared_->Push(std::move(l));
                }
            }
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            // Splits at the first colon, so "X-Pair: a:b" keeps "a:b" whole. Names are stored in
            // lower case for GetResponseHeader, and a repeated header keeps its last value.
            t->headers_[engine::ToLowerAscii(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        }
        // curl treats any other count than the one it passed as a failure and ends the transfer.
        return n;
    }
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<RequestTransfer*>(user);
        std::size_t n = size * count;
        if (t->shared_->queuedBytes.load() > kPauseAbove) {
            // Tells the worker to ask ReadyToResume each round. curl keeps the refused block and
            // passes it again after the resume, so it must not be queued here as well.
            t->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        WebRequest::Shared::Event e{WebRequest::Shared::Event::Kind::Data};
        e.data.assign(data, data + n);
        // Counted before the push: Deliver could otherwise subtract the block first and wrap the
        // unsigned count round to a huge value.
        t->shared_->queuedBytes += n;
        t->shared_->Push(std::move(e));
        return n;
    }
    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
        auto* t = static_cast<RequestTransfer*>(user);
        t->shared_->downTotal = static_cast<std::uint64_t>(std::max<curl_off_t>(0, dlTotal));
        t->shared_->up = static_cast<std::uint64_t>(std::max<curl_off_t>(0, ulNow));
        t->shared_->upTotal = static_cast<std::uint64_t>(std::max<curl_off_t>(0, ulTotal));
        // A nonzero answer makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
        // Deliver reports as "Request aborted".
        return t->shared_->abort.load() ? 1 : 0;
    }

    std::shared_ptr<WebRequest::Shared> shared_;
    bool followRedirects_;
    WebBytes body_;
    curl_slist* list_ = nullptr;
    TlsSetup tls_;
    long status_ = 0;
    std::map<std::string, std::string> headers_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest());
    r->url = std::move(url);
    r->method = std::move(method);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto r = Create(std::move(url), "GET");
    r->downloadHandler = std::make_shared<DownloadHandlerBuffer>();
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WebBytes body, std::string contentType) {
    auto r = Create(std::move(url), "POST");
    r->downloadHandler = std::make_shared<DownloadHandlerBuffer>();
    r->uploadHandler = std::make_shared<UploadHandlerRaw>(std::move(body));
    r->uploadHandler->contentType = std::move(contentType);
    return r;
}

// Nobody is left to receive events, so the transfer is told to stop. Shared stays alive through
// the transfer's own pointer, and the worker sees the flag in a later round.
WebRequest::~WebRequest() {
    if (shared_) shared_->abort = true;
}

// Name and value are later joined into one "name: value" line, so a colon in the name or a line
// break in either is refused. A header set again replaces the earlier one whatever its case: after
// "X-Id" and then "x-id" just the second remains, at the end of the list.
void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("Invalid request header: " + name);
    std::string key = engine::ToLowerAscii(name);
    std::erase_if(requestHeaders_, [&](const auto& h) { return engine::ToLowerAscii(h.first) == key; });
    requestHeaders_.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(const std::string& name) const {
    std::string key = engine::ToLowerAscii(name);
    for (const auto& [n, v] : requestHeaders_)
        if (engine::ToLowerAscii(n) == key) return v;
    return std::nullopt;
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = responseHeaders_.find(engine::ToLowerAscii(name));
    if (it == responseHeaders_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<AsyncOperation> WebRequest::SendWebRequest() {
    if (operation_) return operation_;
    // Checked before operation_ is set, so a request that throws here still counts as unsent and
    // can be sent after its url is corrected.
    if (!IsHttpUrl(url)) throw std::invalid_argument("Invalid URI: " + url);
    operation_ = std::make_shared<AsyncOperation>();
    shared_ = std::make_shared<Shared>();
    shared_->request = weak_from_this();
    // A request disposed before it was sent still goes to the worker, which ends it as aborted
    // without starting it, so the returned operation completes in the usual way.
    if (disposed_) shared_->abort = true;
    web::Worker::Instance().Add(std::make_unique<RequestTransfer>(*this, shared_, requestHeaders_));
    return operation_;
}

// Just raises the flag and wakes the worker; the result follows later through the Done event. It
// does nothing before sending or after the end, and an exchange whose Done event is already queued
// keeps that result.
void WebRequest::Abort() {
    if (!shared_ || isDone()) return;
    shared_->abort = true;
    web::Worker::Instance().Wake();
}

void WebRequest::Dispose() {
    if (disposed_) return;
    // Set before the handlers are disposed of, because Deliver checks it before each handler call.
    // A Done event that arrives later still completes the operation.
    disposed_ = true;
    Abort();
    if (downloadHandler && disposeDownloadHandlerOnDispose) downloadHandler->Dispose();
    if (certificateHandler && disposeCertificateHandlerOnDispose) certificateHandler->Dispose();
}

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    if (downloadHandler) {
        // A positive figure from the handler goes first. Otherwise the share is counted in bytes
        // already delivered, not merely received: 256 delivered of 1024 gives 0.25, and an unknown
        // total gives 0.
        float p = downloadHandler->GetProgress();
        if (p > 0) return p;
    }
    std::uint64_t total = shared_ ? shared_->downTotal.load() : 0;
    return total ? static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(total)) : 0.0f;
}

float WebRequest::uploadProgress() const {
    if (isDone()) return 1.0f;
    std::uint64_t total = shared_ ? shared_->upTotal.load() : 0;
    // A nonzero total implies that shared_ is set, so it can be read here without another check.
    return total ? static_cast<float>(static_cast<double>(shared_->up.load()) / static_cast<double>(total)) : 0.0f;
}

// Takes the whole queue under the lock and works through it unlocked, so the transfer can go on
// pushing while handlers run.
void WebRequest::Deliver() {
    std::deque<Shared::Event> events;
    {
        std::lock_guard lock(shared_->mutex);
        events.swap(shared_->events);
        // Reset in the same locked step as the swap: an event pushed afterwards finds the flag
        // down and posts a new call, so none is left lying in the queue.
        shared_->deliveryPosted = false;
    }
    for (auto& e : events) {
        if (isDone()) break;
        using K = Shared::Event::Kind;
        switch (e.kind) {
            case K::Response:
                responseCode_ = e.code;
                responseHeaders_ = std::move(e.headers);
                if (downloadHandler && !disposed_) downloadHandler->ReceiveResponse(e.code, responseHeaders_);
                break;
            case K::Length:
                if (downloadHandler && !disposed_) downloadHandler->ReceiveContentLengthHeader(e.length);
                break;
            case K::Data:
                shared_->queuedBytes -= e.data.size();
                downloaded_ += e.data.size();
                // After a refusal the handler gets no more blocks, but those still queued are
                // counted. The abort then stops the transfer, and the request ends when Done
                // arrives.
                if (downloadHandler && !disposed_ && !handlerFailed_ &&
                    !downloadHandler->ReceiveData(e.data.data(), static_cast<int>(e.data.size()))) {
                    handlerFailed_ = true;
                    shared_->abort = true;
                    web::Worker::Instance().Wake();
                }
                break;
            case K::Done: {
                uploaded_ = shared_->up.load();
                // 0 means that curl saw no response; the code already stored is then kept.
                if (e.code) responseCode_ = e.code;
                // Tested before curl's result, because the abort raised after a refusal would
                // otherwise be reported as "Request aborted".
                if (handlerFailed_) {
                    std::string why = downloadHandler ? downloadHandler->GetErrorMsg() : std::string();
                    Finish(Result::DataProcessingError,
                           "The download handler refused the data" + (why.empty() ? "" : ": " + why), responseCode_);
                } else if (e.result == CURLE_OK) {
                    // To curl an error status is a completed transfer. The error page's bytes have
                    // gone to the handler by now, but CompleteContent is not called for them.
                    if (responseCode_ >= 400) {
                        Finish(Result::ProtocolError, "HTTP/1.1 " + std::to_string(responseCode_), responseCode_);
                    } else {
                        // Comes before Finish, so the handler has completed its content when the
                        // operation completes.
                        if (downloadHandler && !disposed_) downloadHandler->CompleteContent();
                        Finish(Result::Success, "", responseCode_);
                    }
                } else if (e.result == CURLE_ABORTED_BY_CALLBACK) {
                    Finish(Result::ConnectionError, "Request aborted", responseCode_);
                } else if (e.result == CURLE_OPERATION_TIMEDOUT) {
                    Finish(Result::ConnectionError, "Request timeout", responseCode_);
                } else if (e.result == CURLE_TOO_MANY_REDIRECTS) {
                    Finish(Result::ConnectionError, "Redirect limit exceeded", responseCode_);
                } else if (e.result == CURLE_PEER_FAILED_VERIFICATION || e.result == CURLE_SSL_CONNECT_ERROR ||
                           e.result == CURLE_SSL_CACERT_BADFILE) {
                    Finish(Result::ConnectionError, "Unable to complete SSL connection: " + e.error, responseCode_);
                } else {
                    Finish(Result::ConnectionError, e.error, responseCode_);
                }
                break;
            }
        }
    }
}

// Completes the operation last, so that code waiting on it finds the result, error text and status
// already in place.
void WebRequest::Finish(Result result, std::string error, long code) {
    result_ = result;
    error_ = std::move(error);
    responseCode_ = code;
    if (operation_) operation_->Complete();
}

}  // namespace engine
