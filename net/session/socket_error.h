#pragma once
// Names of socket errors as the session log reports them ("ConnectionRefused", "TimedOut", ...).
#include <boost/system/error_code.hpp>
#include <string>

namespace quarn {

std::string SocketErrorName(const boost::system::error_code& error);

}  // namespace quarn
