#pragma once
// Slow work off the main thread: host jobs on a thread of their own with a main-thread completion,
// and whole-file background downloads that report through the message centre.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/routine.h"
#include "engine/web/web_client.h"
#include "framework/message_center.h"

namespace HallFramework {

// One URL downloaded to `path` in the background: the bytes go to `path` + ".data", which takes
// the final name only when the transfer ended without error and with every announced byte.
// Progress (the new percentage) and completion (this object) reach their functions on the main
// thread through the message centre. Fields are written by the transfer thread.
class TALMOREX_ThreadDownloadFile : public std::enable_shared_from_this<TALMOREX_ThreadDownloadFile> {
public:
    using Func = std::shared_ptr<TALMOREX_MessageFunc>;

    // Starts at once. A failure to start (a malformed URL, a folder that cannot be made) sets
    // `error` and `isComplete` before this returns, and posts nothing.
    static std::shared_ptr<TALMOREX_ThreadDownloadFile> Start(std::string url, std::string path, Func onComplete,
                                                              Func onProgress);

    std::atomic<bool> isComplete{false};
    std::atomic<int> progress{0};
    std::atomic<std::int64_t> fileSize{-1};
    std::atomic<std::int64_t> bytesReceived{0};
    std::string url, path;
    engine::WebClient client;

    // Empty while there is no error.
    std::string error() const;

private:
    TALMOREX_ThreadDownloadFile() = default;
    void OnProgress(const engine::WebClient::Progress& p);
    void OnCompleted(const std::string& transferError, bool cancelled);
    void SetError(std::string text);

    Func onComplete_, onProgress_;
    mutable std::mutex mutex_;
    std::string error_;
};

class TALMOREX_ThreadManager {
public:
    static TALMOREX_ThreadManager& inst();

    // Runs doFunc on a new thread; at the end of the first frame after it returned, onComplete runs
    // on the main thread. A doFunc that fails is logged and ends the routine without onComplete.
    static engine::RoutineHandle Do(std::function<void()> doFunc, std::function<void()> onComplete);
    // Starts a background download and waits, one end of frame at a time, until it is complete.
    static engine::RoutineHandle DownloadFile(std::string url, std::string path,
                                              TALMOREX_ThreadDownloadFile::Func onComplete,
                                              TALMOREX_ThreadDownloadFile::Func onProgress);
};

}  // namespace HallFramework
