/*
 * Downloads a URL into a file on the shared web worker. DownloadFileAsync checks the URL, opens
 * the file and queues a FileTransfer, whose callbacks write the data, report progress and pass on
 * the outcome. The transfer copies the client's handlers when it is built, so they must be set
 * before the download starts. Client and transfer share the cancel flag.
 */
#include "engine/web/web_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/web/tls_trust.h"
#include "engine/web/web_worker.h"

namespace engine {

namespace {

// curl keeps raw pointers to this object, its error buffer and its TLS set-up, so it has to stay
// at one address while the handle is in use.
class FileTransfer final : public web::Transfer {
public:
    FileTransfer(const std::string& url, std::string path, int fd, WebClient& client,
                 std::shared_ptr<std::atomic<bool>> cancel)
        : path_(std::move(path)),
          fd_(fd),
          progress_(client.DownloadProgressChanged),
          completed_(client.DownloadFileCompleted),
          cancel_(std::move(cancel)) {
        CURL* e = easy();
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        // The redirect list is set as well, so that a server cannot send the transfer on to
        // another kind of URL, such as a local file.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 50L);
        // A status of 400 or above ends as an error; otherwise the server's error page would be
        // saved as the file.
        curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 100000L);
        // A stalled transfer (under a byte a second for five minutes) ends with an error.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 300L);
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 512L * 1024);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &FileTransfer::OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        // curl calls the progress function only when this is 0, and OnProgress also carries
        // cancellation.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &FileTransfer::OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
        ConfigureTls(e, tls_);
    }
    ~FileTransfer() override {
        // Covers a transfer destroyed before Done has run.
        if (fd_ >= 0) close(fd_);
    }

    bool AbortRequested() const override { return cancel_->load(); }

    void Done(CURLcode result) override {
        // A failed write comes first: it names the file and the system's reason, where curl would
        // only report a write error.
        std::string error = writeError_;
        if (error.empty() && result != CURLE_OK && result != CURLE_ABORTED_BY_CALLBACK) {
            long status = 0;
            curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
            if (result == CURLE_HTTP_RETURNED_ERROR)
                error = "The remote server returned an error: (" + std::to_string(status) + ").";
            else
                error = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result);
        }
        if (error.empty() && fd_ >= 0 && close(fd_) != 0) error = "Cannot write " + path_ + ": " + std::strerror(errno);
        fd_ = -1;
        // A cancelled transfer reports an empty message and true. A write error keeps its message
        // and counts as a failure.
        bool cancelled = result == CURLE_ABORTED_BY_CALLBACK && writeError_.empty();
        if (completed_) completed_(cancelled ? std::string() : error, cancelled);
    }

private:
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<FileTransfer*>(user);
        std::size_t n = size * count;
        std::size_t done = 0;
        // write may take only part of the block: if 10000 of 16384 bytes go out, the next round
        // sends the other 6384. An interrupted call is simply repeated.
        while (done < n) {
            ssize_t w = write(t->fd_, data + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // A write of 0 bytes sets no errno, so it is reported as a full disk.
                t->writeError_ = "Cannot write " + t->path_ + ": " + std::strerror(w < 0 ? errno : ENOSPC);
                return 0;  // curl ends the transfer with a write error
            }
            done += static_cast<std::size_t>(w);
        }
        return n;
    }
    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
        auto* t = static_cast<FileTransfer*>(user);
        // A nonzero answer makes curl end with CURLE_ABORTED_BY_CALLBACK, which Done reads as
        // cancelled.
        if (t->cancel_->load()) return 1;
        // curl also calls when nothing new has arrived, and those calls are dropped. lastReported_
        // starts at -1 so that a first report of 0 bytes still goes out.
        if (dlNow == t->lastReported_ || !t->progress_) return 0;
        t->lastReported_ = dlNow;
        WebClient::Progress p;
        p.bytesReceived = dlNow;
        // -1 stands for an unknown size, with the percentage left at 0; 50 of 200 bytes gives 25.
        p.totalBytesToReceive = dlTotal > 0 ? dlTotal : -1;
        p.percentage = dlTotal > 0 ? static_cast<int>(dlNow * 100 / dlTotal) : 0;
        t->progress_(p);
        return 0;
    }

    std::string path_;
    int fd_;
    std::function<void(const WebClient::Progress&)> progress_;
    std::function<void(const std::string&, bool)> completed_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    TlsSetup tls_;
    std::string writeError_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    curl_off_t lastReported_ = -1;
};

}  // namespace

bool IsHttpUrl(const std::string& url) {
    CURLU* u = curl_url();
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    if (ok)
        ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
             curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) ok = (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0) && host[0] != '\0';
    // Both pointers are still null if parsing failed, which curl_free accepts, so one clean-up
    // serves every outcome.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

void WebClient::DownloadFileAsync(const std::string& url, const std::string& fileName) {
    if (!IsHttpUrl(url)) throw std::invalid_argument("Invalid URI: " + url);
    // Opening here lets a bad path throw to the caller instead of reaching the handler. An
    // existing file is emptied at once, before any data arrives.
    int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("Cannot create " + fileName + ": " + std::strerror(errno));
    // Cleared before the transfer is queued, or an earlier CancelAsync would stop the new download
    // at its first check.
    cancel_->store(false);
    web::Worker::Instance().Add(std::make_unique<FileTransfer>(url, fileName, fd, *this, cancel_));
}

void WebClient::CancelAsync() {
    // The flag is raised before the wake-up, so the worker finds it set when it looks. The call
    // does not wait for the transfer to end.
    cancel_->store(true);
    web::Worker::Instance().Wake();
}

}  // namespace engine
