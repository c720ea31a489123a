#pragma once
// The socket threads: one io_context shared by every TCP session and client of the process. Their
// completions only move receive marks, cut frames and post to the network loop.
#include <boost/asio/io_context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <thread>
#include <vector>

namespace quarn {

class IoThreads {
public:
    static IoThreads& Ins();
    boost::asio::io_context& Context() { return context_; }

private:
    explicit IoThreads(unsigned threads);
    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

}  // namespace quarn
