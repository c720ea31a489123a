#pragma once
// Resumable downloads through the engine's web requests: the bytes go to the save path + ".temp",
// a download that finds such a file asks the server only for the rest, and the caller is told the
// total length and the progress. The caller moves the finished file into place.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/web/web_request.h"

namespace hall {

class DownloadHandlerEx : public engine::DownloadHandler {
public:
    using TotalLengthBack = engine::Delegate<void(int)>;
    using ProgressBack = engine::Delegate<void(float)>;
    using CompleteBack = engine::Delegate<void(std::string)>;

    // Opens savePath + ".temp" to write at its end, creating it (and its folder) when missing.
    // Throws std::runtime_error when it cannot.
    explicit DownloadHandlerEx(std::string filePath);
    ~DownloadHandlerEx() override;

    void RegisteReceiveTotalLengthBack(TotalLengthBack back);
    void RegisteProgressBack(ProgressBack back);
    void RegisteCompleteBack(CompleteBack back);

    std::int64_t ContentLength() const { return _contentLength; }
    std::int64_t DownedLength() const { return _downedLength; }
    const std::string& FileName() const { return _fileName; }
    std::string FileNameTemp() const { return _fileName + ".temp"; }
    std::string DirectoryPath() const;
    const std::string& SavePath() const { return savePath; }

    // Flushes the temporary file to disk and closes it; a failure is logged.
    void OnDispose();

    // Called by the engine on the main thread.
    void ReceiveResponse(long statusCode, const std::map<std::string, std::string>& headers) override;
    void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
    bool ReceiveData(const std::uint8_t* data, int dataLength) override;
    void CompleteContent() override;
    float GetProgress() override;
    std::string GetErrorMsg() const override { return failure_; }
    void Dispose() override { OnDispose(); }

private:
    void Truncate();

    int fd_ = -1;  // fs
    std::int64_t _contentLength = 0;
    std::int64_t _downedLength = 0;
    std::string _fileName;
    std::string savePath;
    std::mutex callbacks_;
    TotalLengthBack _eventTotalLength;
    ProgressBack _eventProgress;
    CompleteBack _eventComplete;
    bool discard_ = false;  // an error answer's body never reaches the file
    std::string failure_;
};

// Static members only; the component itself exists for its application-quit handler.
class DownloadFile : public engine::Behaviour {
public:
    static inline std::map<std::string, std::shared_ptr<engine::WebRequest>> listRequest;
    static inline int Timeout = 180;

    static void SetTimeoutValue(int time) { Timeout = time; }
    // None when `url` is already recorded; otherwise the sent request.
    static std::shared_ptr<engine::WebRequest> StartDownload(const std::string& url, const std::string& savePath);
    static void StopDownload(const std::string& url);
    static void Dispose(const std::string& url);

    // Closes every recorded handler's file, disposes of the requests and forgets them.
    void OnApplicationQuit();

    static void ResetForTests();
};

}  // namespace hall
