#include "packages/httpws/http_worker.h"

#include <curl/curl.h>

#include <exception>

#include "engine/core/debug.h"
#include "packages/httpws/http_transfer.h"

namespace httpws {

HttpWorker& HttpWorker::Instance() {
    static HttpWorker worker;
    return worker;
}

HttpWorker::HttpWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    active_.clear();
    incoming_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpWorker::Add(std::unique_ptr<HTTPRequest::Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
        ++running_;
    }
    Wake();
}

void HttpWorker::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

std::size_t HttpWorker::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void HttpWorker::Run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (quit_) return;
        }
        try {
            Step();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        } catch (...) {
            engine::Debug::LogException("unknown exception on the HTTP transfer thread");
        }
    }
}

void HttpWorker::Step() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<HTTPRequest::Transfer>> incoming;
    {
        std::lock_guard lock(mutex_);
        incoming.swap(incoming_);
    }
    auto finished = [this](std::unique_ptr<HTTPRequest::Transfer>&) {
        std::lock_guard lock(mutex_);
        --running_;
    };
    for (auto& t : incoming) {
        if (t->request->abortRequested_) {
            t->CompleteAborted();
            finished(t);
            continue;
        }
        t->request->state_ = HTTPRequestStates::Processing;
        curl_multi_add_handle(multi, t->easy);
        void* key = t->easy;
        active_.emplace(key, std::move(t));
    }
    // Aborts take effect at once, even for a transfer that is waiting on a silent peer.
    for (auto it = active_.begin(); it != active_.end();) {
        if (it->second->request->abortRequested_) {
            curl_multi_remove_handle(multi, it->second->easy);
            it->second->CompleteAborted();
            finished(it->second);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active_.find(msg->easy_handle);
        if (it == active_.end()) continue;
        CURLcode result = msg->data.result;
        curl_multi_remove_handle(multi, it->second->easy);
        it->second->Complete(result);
        finished(it->second);
        active_.erase(it);
    }
    curl_multi_poll(multi, nullptr, 0, active_.empty() ? 1000 : 50, nullptr);
}

}  // namespace httpws
