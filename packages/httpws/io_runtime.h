#pragma once
// The package's socket thread: one io_context run by one worker, started on first use.
#include <atomic>
#include <boost/asio/io_context.hpp>

namespace httpws {

class IoRuntime {
public:
    static boost::asio::io_context& Context();

    // Microseconds the worker keeps polling for work before it sleeps: an answer that comes back at
    // once, or the next message to send, is taken up without waking a sleeping thread. 0 sleeps at
    // once.
    static inline std::atomic<int> SpinMicros{30};
};

}  // namespace httpws
