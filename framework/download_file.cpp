#include "framework/download_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "framework/util.h"

namespace hall {

using HallFramework::Util;

namespace {

std::string Errno() { return std::strerror(errno); }

// The first byte of a "bytes START-END/TOTAL" range.
std::int64_t RangeStart(const std::string& contentRange) {
    auto at = contentRange.find_first_of("0123456789");
    if (at == std::string::npos) return -1;
    return std::strtoll(contentRange.c_str() + at, nullptr, 10);
}

}  // namespace

DownloadHandlerEx::DownloadHandlerEx(std::string filePath) : savePath(std::move(filePath)) {
    auto slash = savePath.rfind('/');
    _fileName = slash == std::string::npos ? savePath : savePath.substr(slash + 1);
    std::string temp = savePath + ".temp";
    struct stat st {};
    if (stat(temp.c_str(), &st) != 0) Util::CreateDirectory(temp);
    fd_ = open(temp.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::runtime_error("Cannot open " + temp + ": " + Errno());
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd_);
        fd_ = -1;
        throw std::runtime_error("Cannot open " + temp + ": not a regular file");
    }
    _downedLength = st.st_size;
}

DownloadHandlerEx::~DownloadHandlerEx() { OnDispose(); }

void DownloadHandlerEx::RegisteReceiveTotalLengthBack(TotalLengthBack back) {
    if (!back) return;
    std::lock_guard lock(callbacks_);
    _eventTotalLength += back;
}

void DownloadHandlerEx::RegisteProgressBack(ProgressBack back) {
    if (!back) return;
    std::lock_guard lock(callbacks_);
    _eventProgress += back;
}

void DownloadHandlerEx::RegisteCompleteBack(CompleteBack back) {
    if (!back) return;
    std::lock_guard lock(callbacks_);
    _eventComplete += back;
}

std::string DownloadHandlerEx::DirectoryPath() const {
    auto slash = savePath.rfind('/');
    return slash == std::string::npos ? std::string() : savePath.substr(0, slash);
}

void DownloadHandlerEx::Truncate() {
    if (fd_ >= 0 && ftruncate(fd_, 0) != 0)
        Util::LogError("DownloadHandlerEx cannot restart " + savePath + ".temp: " + Errno());
    _downedLength = 0;
}

void DownloadHandlerEx::ReceiveResponse(long statusCode, const std::map<std::string, std::string>& headers) {
    discard_ = statusCode >= 300;
    if (discard_ || _downedLength == 0) return;
    // A server that ignores the range sends the whole file: start over instead of appending it.
    auto range = headers.find("content-range");
    if (statusCode == 200 || range == headers.end() || RangeStart(range->second) != _downedLength) Truncate();
}

void DownloadHandlerEx::ReceiveContentLengthHeader(std::uint64_t contentLength) {
    if (discard_) return;
    _contentLength = static_cast<std::int64_t>(contentLength) + _downedLength;
    TotalLengthBack back;
    {
        std::lock_guard lock(callbacks_);
        back = _eventTotalLength;
    }
    if (back) back(static_cast<int>(_contentLength));
}

bool DownloadHandlerEx::ReceiveData(const std::uint8_t* data, int dataLength) {
    if (!data || dataLength <= 0) return false;
    if (discard_) return true;
    if (fd_ < 0) {
        failure_ = "the file " + savePath + ".temp is closed";
        return false;
    }
    int done = 0;
    while (done < dataLength) {
        ssize_t w = write(fd_, data + done, static_cast<std::size_t>(dataLength - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            failure_ = "cannot write " + savePath + ".temp: " + Errno();
            return false;
        }
        done += static_cast<int>(w);
    }
    _downedLength += dataLength;
    ProgressBack back;
    {
        std::lock_guard lock(callbacks_);
        back = _eventProgress;
    }
    if (back && _contentLength > 0)
        back(static_cast<float>(static_cast<double>(_downedLength) / static_cast<double>(_contentLength)));
    return true;
}

void DownloadHandlerEx::CompleteContent() {
    OnDispose();
    CompleteBack back;
    {
        std::lock_guard lock(callbacks_);
        back = _eventComplete;
    }
    if (back) back(savePath + ".temp");
}

float DownloadHandlerEx::GetProgress() {
    return _contentLength > 0
               ? static_cast<float>(static_cast<double>(_downedLength) / static_cast<double>(_contentLength))
               : 0.0f;
}

void DownloadHandlerEx::OnDispose() {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (fsync(fd) != 0 && errno != EINVAL) Util::LogError("DownloadHandlerEx OnDispose Error: " + Errno());
    if (close(fd) != 0) Util::LogError("DownloadHandlerEx OnDispose Error: " + Errno());
}

std::shared_ptr<engine::WebRequest> DownloadFile::StartDownload(const std::string& url, const std::string& savePath) {
    if (listRequest.count(url)) return nullptr;
    auto handler = std::make_shared<DownloadHandlerEx>(savePath);
    auto request = engine::WebRequest::Create(url, "GET");
    request->chunkedTransfer = true;
    request->downloadHandler = handler;
    request->disposeDownloadHandlerOnDispose = true;
    request->timeout = Timeout;
    request->SetRequestHeader("Range", "bytes=" + std::to_string(handler->DownedLength()) + "-");
    request->SendWebRequest();
    listRequest[url] = request;
    return request;
}

void DownloadFile::StopDownload(const std::string& url) {
    auto it = listRequest.find(url);
    if (it == listRequest.end()) return;
    auto request = it->second;
    listRequest.erase(it);
    request->Abort();
    if (auto handler = std::dynamic_pointer_cast<DownloadHandlerEx>(request->downloadHandler)) handler->OnDispose();
    request->Dispose();
}

void DownloadFile::Dispose(const std::string& url) {
    auto it = listRequest.find(url);
    if (it == listRequest.end()) return;
    auto request = it->second;
    listRequest.erase(it);
    request->Dispose();
}

void DownloadFile::OnApplicationQuit() {
    for (auto& [url, request] : listRequest) {
        if (auto handler = std::dynamic_pointer_cast<DownloadHandlerEx>(request->downloadHandler)) handler->OnDispose();
        request->Dispose();
    }
    listRequest.clear();
}

void DownloadFile::ResetForTests() {
    for (auto& [url, request] : listRequest) request->Dispose();
    listRequest.clear();
    Timeout = 180;
}

}  // namespace hall
