#pragma once
// The one thread that runs every engine web transfer (a libcurl multi handle), woken on new work.
#include <curl/curl.h>

#include <memory>

namespace engine::web {

// One transfer as the worker drives it. Everything but construction runs on the worker thread.
class Transfer {
public:
    virtual ~Transfer();
    CURL* easy() const { return easy_; }
    // Asked each round: true ends the transfer as aborted.
    virtual bool AbortRequested() const = 0;
    // Asked each round for a transfer that paused its writes: true resumes it.
    virtual bool ReadyToResume() { return true; }
    // The end, with curl's result (CURLE_ABORTED_BY_CALLBACK after an abort). Called once.
    virtual void Done(CURLcode result) = 0;

    bool paused = false;  // set by a write callback that answered CURL_WRITEFUNC_PAUSE

protected:
    Transfer();
    CURL* easy_ = nullptr;
};

class Worker {
public:
    static Worker& Instance();
    void Add(std::unique_ptr<Transfer> transfer);
    void Wake();

private:
    Worker();
    ~Worker();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::web
