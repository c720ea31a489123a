/*
 * Runs jobs on detached threads and file downloads on a web client, with routines on Main polling
 * atomics to learn when the work has ended. Do shares a state flag between thread and routine;
 * DownloadFile shares the download object itself, whose completion step settles the error, posts
 * the result and only then sets isComplete. Both look up Main before starting work, so without it
 * they throw and nothing runs.
 */
#include "framework/thread_manager.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "framework/main_host.h"
#include "framework/util.h"

namespace HallFramework {

std::shared_ptr<TALMOREX_ThreadDownloadFile> TALMOREX_ThreadDownloadFile::Start(std::string url, std::string path,
                                                                                Func onComplete, Func onProgress) {
    auto d = std::shared_ptr<TALMOREX_ThreadDownloadFile>(new TALMOREX_ThreadDownloadFile());
    d->url = std::move(url);
    d->path = std::move(path);
    d->onComplete_ = std::move(onComplete);
    d->onProgress_ = std::move(onProgress);
    try {
        Util::CreateDirectory(d->path);
        // The client is a member of the download, so a strong capture here would be a cycle
        // keeping both alive.
        std::weak_ptr<TALMOREX_ThreadDownloadFile> weak = d;
        d->client.DownloadProgressChanged = [weak](const engine::WebClient::Progress& p) {
            if (auto self = weak.lock()) self->OnProgress(p);
        };
        // The completion keeps the download alive until it has been reported.
        d->client.DownloadFileCompleted = [d](const std::string& e, bool cancelled) { d->OnCompleted(e, cancelled); };
        d->client.DownloadFileAsync(d->url, d->path + ".data");
    } catch (const std::exception& e) {
        // Breaks the cycle that the completion capture made, since a failed start doesn't go
        // through OnCompleted.
        d->client.DownloadFileCompleted = nullptr;
        d->SetError(e.what());
        d->isComplete = true;
    }
    return d;
}

// Returns a copy made under the lock, because the transfer thread may be setting the text.
std::string TALMOREX_ThreadDownloadFile::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void TALMOREX_ThreadDownloadFile::SetError(std::string text) {
    std::lock_guard lock(mutex_);
    error_ = std::move(text);
}

void TALMOREX_ThreadDownloadFile::OnProgress(const engine::WebClient::Progress& p) {
    // Progress starts at 0, so a first report of 0% posts nothing, and a repeated percentage isn't
    // posted again.
    if (p.percentage == progress) return;
    progress = p.percentage;
    fileSize = p.totalBytesToReceive;
    bytesReceived = p.bytesReceived;
    if (onProgress_) TALMOREX_MessageCenter::Call(onProgress_, {std::any(p.percentage)});
}

void TALMOREX_ThreadDownloadFile::OnCompleted(const std::string& transferError, bool cancelled) {
    // The first cause that applies wins: a transfer error hides a cancellation, which hides a byte
    // count mismatch.
    if (!transferError.empty())
        SetError(transferError);
    else if (cancelled)
        SetError("Cancelled");
    else if (fileSize != bytesReceived)
        SetError("bytesReceived != fileSize");
    if (error().empty()) {
        Util::RenameFile(path + ".data", path);
        // The rename is judged by whether a regular file now stands at the path; the error_code
        // overload keeps the check from throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) SetError("RenameFile error");
    }
    if (onComplete_) TALMOREX_MessageCenter::Call(onComplete_, {std::any(shared_from_this())});
    // Set after the error and the post, so a waiting routine that sees it finds both done.
    isComplete = true;
    client.DownloadFileCompleted = nullptr;  // lets go of this object
}

TALMOREX_ThreadManager& TALMOREX_ThreadManager::inst() {
    static TALMOREX_ThreadManager instance;
    return instance;
}

namespace {

Main& Host() {
    Main* main = Main::Inst.get();
    if (!main) throw std::logic_error("background jobs run their routines on Main, which does not exist");
    return *main;
}

engine::Routine WaitForFlag(std::shared_ptr<std::atomic<int>> state, std::function<void()> onComplete) {
    while (state->load() == 0) co_await engine::EndOfFrame{};
    if (state->load() == 1 && onComplete) onComplete();
}

// Holding the pointer keeps the download alive for the whole wait.
engine::Routine WaitForDownload(std::shared_ptr<TALMOREX_ThreadDownloadFile> download) {
    while (!download->isComplete) co_await engine::EndOfFrame{};
}

}  // namespace

engine::RoutineHandle TALMOREX_ThreadManager::Do(std::function<void()> doFunc, std::function<void()> onComplete) {
    inst();
    // Owned by thread and routine together, as either may end first.
    auto state = std::make_shared<std::atomic<int>>(0);  // 0 running, 1 done, 2 failed
    Main& main = Host();
    std::thread([state, doFunc = std::move(doFunc)] {
        // An exception leaving a thread's function would end the process, so each failure becomes
        // state 2.
        try {
            if (doFunc) doFunc();
            *state = 1;
        } catch (const std::exception& e) {
            Util::LogError(std::string("TALMOREX_ThreadManager job failed: ") + e.what());
            *state = 2;
        } catch (...) {
            Util::LogError("TALMOREX_ThreadManager job failed");
            *state = 2;
        }
    }).detach();
    return main.StartRoutine(WaitForFlag(state, std::move(onComplete)));
}

engine::RoutineHandle TALMOREX_ThreadManager::DownloadFile(std::string url, std::string path,
                                                           TALMOREX_ThreadDownloadFile::Func onComplete,
                                                           TALMOREX_ThreadDownloadFile::Func onProgress) {
    inst();
    Main& main = Host();
    auto download = TALMOREX_ThreadDownloadFile::Start(std::move(url), std::move(path), std::move(onComplete),
                                                       std::move(onProgress));
    return main.StartRoutine(WaitForDownload(std::move(download)));
}

}  // namespace HallFramework
