/*
 * Runs the web transfers on one background thread around a curl multi handle. Add puts a transfer
 * in the incoming list and wakes the thread; each Step moves new ones into the active map, handles
 * aborts and resumes, lets curl work, finishes what has ended and then sleeps until there is
 * activity. The mutex covers just the incoming list and the quit flag, as the active map belongs
 * to the thread while it runs.
 */
#include "engine/web/web_worker.h"

#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/debug.h"

namespace engine::web {

// Keeps curl from using signals for its timeouts, which does not work reliably in a program with
// several threads.
Transfer::Transfer() : easy_(curl_easy_init()) { curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L); }

Transfer::~Transfer() {
    if (easy_) curl_easy_cleanup(easy_);
}

struct Worker::Impl {
    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // Started last, because Run uses the multi handle at once.
        thread = std::thread([this] { Run(); });
    }
    // The thread must be joined before the active map is touched from here. Transfers still
    // running are dropped without a call to Done.
    ~Impl() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
        active.clear();
        incoming.clear();
        curl_multi_cleanup(multi);
    }

    void Run() {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (quit) return;
            }
            try {
                Step();
            } catch (const std::exception& e) {
                Debug::LogException(e);
            } catch (...) {
                Debug::LogException("unknown exception on the web transfer thread");
            }
        }
    }

    void Finish(std::map<CURL*, std::unique_ptr<Transfer>>::iterator it, CURLcode result) {
        curl_multi_remove_handle(multi, it->first);
        // Taken out of the map before Done runs, so the entry is gone by then and the transfer is
        // destroyed on return.
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        t->Done(result);
    }

    void Step() {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex);
            fresh.swap(incoming);
        }
        for (auto& t : fresh) {
            if (t->AbortRequested()) {
                t->Done(CURLE_ABORTED_BY_CALLBACK);
                continue;
            }
            CURL* easy = t->easy();
            active.emplace(easy, std::move(t));
            curl_multi_add_handle(multi, easy);
        }
        // Aborts take effect at once, also for a transfer waiting on a silent peer.
        for (auto it = active.begin(); it != active.end();) {
            // Fetched first, since Finish erases the current entry and makes its iterator invalid.
            auto next = std::next(it);
            if (it->second->AbortRequested()) {
                Finish(it, CURLE_ABORTED_BY_CALLBACK);
            } else if (it->second->paused && it->second->ReadyToResume()) {
                // Cleared before the resume, because curl may call the write callback from inside
                // curl_easy_pause and that may set the flag again.
                it->second->paused = false;
                curl_easy_pause(it->first, CURLPAUSE_CONT);
            }
            it = next;
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it != active.end()) Finish(it, msg->data.result);
        }
        bool anyPaused = false;
        for (auto& [easy, t] : active) anyPaused |= t->paused;
        // Returns early on socket activity or a wake-up. The short wait of 5 ms while a transfer
        // is paused is for the queue level, which drops without waking the thread.
        curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : anyPaused ? 5 : 50, nullptr);
    }

    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool quit = false;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;
};

Worker& Worker::Instance() {
    static Worker worker;
    return worker;
}

Worker::Worker() : impl_(std::make_unique<Impl>()) {}
Worker::~Worker() = default;

void Worker::Add(std::unique_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(transfer));
    }
    Wake();
}

void Worker::Wake() { curl_multi_wakeup(impl_->multi); }

}  // namespace engine::web
