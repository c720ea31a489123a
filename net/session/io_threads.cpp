/*
 * Runs one io_context on two threads, with a work guard that keeps them waiting while no socket
 * has work pending.
 */
#include "net/session/io_threads.h"

#include "net/session/log.h"

namespace quarn {

IoThreads& IoThreads::Ins() {
    // Never destroyed: loop jobs that still hold sockets may outlive static destruction.
    static IoThreads* threads = new IoThreads(2);
    return *threads;
}

IoThreads::IoThreads(unsigned threads) : work_(boost::asio::make_work_guard(context_)) {
    for (unsigned i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            while (true) {
                try {
                    // An exception from a handler leaves run() without stopping the context, so
                    // the thread logs it and runs on; a normal return ends the thread.
                    context_.run();
                    return;
                } catch (const std::exception& e) {
                    Logger::Ins()->Exception("IoThreads", e);
                } catch (...) {
                    Logger::Ins()->Error("IoThreads: unknown error");
                }
            }
        });
    }
}

}  // namespace quarn
