#pragma once
// A whole-file download into a named file on the transfer thread, with progress and completion
// reported from that thread (the platform's web client).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class WebClient {
public:
    struct Progress {
        int percentage = 0;  // bytes received * 100 / total, 0 while the total is unknown
        std::int64_t bytesReceived = 0;
        std::int64_t totalBytesToReceive = -1;  // -1 until the server announces a length
    };
    // Both run on the transfer thread. `error` is empty on success; `cancelled` after CancelAsync.
    std::function<void(const Progress&)> DownloadProgressChanged;
    std::function<void(const std::string& error, bool cancelled)> DownloadFileCompleted;

    // Starts the download of `url` (http or https; redirects followed) into `fileName`, which is
    // created or truncated at once. Throws std::invalid_argument for a malformed URL and
    // std::runtime_error when the file cannot be created. An answer with a status of 400 or more
    // ends with an error and leaves the error page's bytes out of the file.
    void DownloadFileAsync(const std::string& url, const std::string& fileName);
    void CancelAsync();

private:
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

// Whether `url` is an absolute http or https URL with a host (what the web client accepts).
bool IsHttpUrl(const std::string& url);

}  // namespace engine
