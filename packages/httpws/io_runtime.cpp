#include "packages/httpws/io_runtime.h"

#include <boost/asio/executor_work_guard.hpp>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "engine/core/debug.h"

namespace httpws {
namespace {

// The context itself is never destroyed: sockets may still sit in queued main-thread events when
// statics go at exit, and closing them needs a live context. Only the worker is stopped.
class Runtime {
public:
    Runtime() : guard_(boost::asio::make_work_guard(context_)), worker_([this] { Run(); }) {}
    ~Runtime() {
        guard_.reset();
        context_.stop();
        if (worker_.joinable()) worker_.join();
    }
    boost::asio::io_context& Context() { return context_; }

private:
    void Run() {
        for (;;) {
            try {
                while (!context_.stopped()) {
                    if (context_.poll_one() > 0) continue;
                    // Idle: poll a little longer before sleeping until the next handler.
                    auto until =
                        std::chrono::steady_clock::now() + std::chrono::microseconds(IoRuntime::SpinMicros.load());
                    bool ran = false;
                    while (!ran && std::chrono::steady_clock::now() < until) ran = context_.poll_one() > 0;
                    if (!ran) context_.run_one();
                }
                return;
            } catch (const std::exception& e) {
                engine::Debug::LogException(e);
            } catch (...) {
                engine::Debug::LogException("unknown exception on the socket thread");
            }
        }
    }

    boost::asio::io_context& context_ = *new boost::asio::io_context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_;
    std::thread worker_;
};

}  // namespace

boost::asio::io_context& IoRuntime::Context() {
    static Runtime runtime;
    return runtime.Context();
}

}  // namespace httpws
