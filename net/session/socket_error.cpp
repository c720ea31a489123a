/*
 * Turns a socket error into a fixed word for the log, so a failed write in Session reads the same
 * whatever text the system has for it. Success, cancellation and end of stream are settled first,
 * then errno values; whatever is left becomes "SocketError".
 */
#include "net/session/socket_error.h"

#include <boost/asio/error.hpp>
#include <cerrno>

namespace quarn {

std::string SocketErrorName(const boost::system::error_code& error) {
    if (!error) return "Success";
    if (error == boost::asio::error::operation_aborted) return "OperationAborted";
    if (error == boost::asio::error::eof) return "Disconnecting";
    // Error numbers mean something only within their category, so the switch below may read system
    // errors alone. End of stream belongs to an asio category and has to be matched before this
    // line.
    if (error.category() != boost::system::system_category()) return "SocketError";
    switch (error.value()) {
        case ECONNREFUSED: return "ConnectionRefused";
        case ETIMEDOUT: return "TimedOut";
        case EHOSTUNREACH: return "HostUnreachable";
        case ENETUNREACH: return "NetworkUnreachable";
        case ENETDOWN: return "NetworkDown";
        case ENETRESET: return "NetworkReset";
        case ECONNRESET: return "ConnectionReset";
        case ECONNABORTED: return "ConnectionAborted";
        case EADDRNOTAVAIL: return "AddressNotAvailable";
        case EADDRINUSE: return "AddressAlreadyInUse";
        case EAFNOSUPPORT: return "AddressFamilyNotSupported";
        case EACCES: return "AccessDenied";
        case EPIPE: return "Shutdown";
        case ENOTCONN: return "NotConnected";
        case EISCONN: return "IsConnected";
        case EINPROGRESS: return "InProgress";
        case EALREADY: return "AlreadyInProgress";
        case EINTR: return "Interrupted";
        case EMSGSIZE: return "MessageSize";
        case ENOBUFS: return "NoBufferSpaceAvailable";
        case EINVAL: return "InvalidArgument";
        case ECANCELED: return "OperationAborted";
        default: return "SocketError";
    }
}

}  // namespace quarn
