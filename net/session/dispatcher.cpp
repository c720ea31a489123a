/*
 * Gives close reasons a printable name and supplies fallback event handlers that drop the event
 * and log a warning; the request handler also sends a refusal.
 */
#include "net/session/dispatcher.h"

#include "net/session/log.h"

namespace quarn {

std::string_view SessionCloseReasonName(SessionCloseReason reason) {
    switch (reason) {
        case SessionCloseReason::Stop: return "Stop";
        case SessionCloseReason::ClosedByRemotePeer: return "ClosedByRemotePeer";
        case SessionCloseReason::ReadError: return "ReadError";
        case SessionCloseReason::WriteError: return "WriteError";
        case SessionCloseReason::PackError: return "PackError";
        case SessionCloseReason::Replaced: return "Replaced";
    }
    // Reached only by a value outside the enumerators, such as one cast from 9. With no default
    // label above, compilers can warn when a new enumerator lacks its case.
    return "Unknown";
}

void DefaultDispatcher::OnPush(const std::shared_ptr<Session>&, Bytes) {
    Logger::Ins()->Warn("You should override OnPush.");
}

void DefaultDispatcher::OnRequest(const std::shared_ptr<Session>&, Bytes, AnswerCallback answer) {
    Logger::Ins()->Warn("You should override OnRequest.");
    // Without this refusal nothing here would ever reply to the requester. Calling an empty
    // std::function throws, hence the test.
    if (answer) answer(Result{ResultCode::RequestsRefused, {}});
}

void DefaultDispatcher::OnClose(const std::shared_ptr<Session>&, SessionCloseReason) {
    Logger::Ins()->Warn("You should override OnClose.");
}

void DefaultDispatcher::OnOpen(const std::shared_ptr<Session>&) { Logger::Ins()->Warn("You should override OnOpen."); }

void DefaultDispatcher::OnError(const std::string&) { Logger::Ins()->Warn("You should override OnError."); }

}  // namespace quarn
