#pragma once
// The package's socket thread: one io_context run by one worker, started on first use.
#include <boost/asio/io_context.hpp>

namespace httpws {

class IoRuntime {
public:
    static boost::asio::io_context& Context();
};

}  // namespace httpws
