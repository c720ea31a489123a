/*
 * Turns the callbacks of the TCP and WebSocket dispatchers into trigger calls. Push, open, close
 * and error all go through PostTrigger, which packs the event's values into one job; requests go
 * to RefuseRequest instead and never reach the trigger.
 */
#include "net/dispatchers.h"

#include <stdexcept>

#include "net/session/log.h"
#include "net/session/session.h"
#include "net/ui_loop.h"

namespace IO {

void PostTrigger(const Trigger& trigger, const char* event, std::string text, quarn::Bytes data,
                 std::shared_ptr<void> hold) {
    try {
        // The job owns its text, data and hold, but keeps event as a bare pointer, so callers must
        // pass a string that outlives the job, such as a literal. With an empty trigger the job
        // does nothing, yet still lets go of hold.
        UiLoop::PerformOnIns([trigger, event, text = std::move(text), data = std::move(data), hold = std::move(hold)] {
            if (trigger) trigger(event, text, data);
        });
    } catch (const std::exception& e) {
        quarn::Logger::Ins()->Exception(event, e);
    }
}

namespace {
void RefuseRequest(quarn::LogLimiter& peerLog) {
    peerLog.Write([] { quarn::Logger::Ins()->Warn("Client shouldn't handle request!"); });
}
}  // namespace

void TALMOREX_Dispatcher::OnPush(const std::shared_ptr<quarn::Session>& session, quarn::Bytes data) {
    // The size must be read before data is moved away below. Without a session there is no hold.
    auto hold = session ? session->HoldRead(data.size()) : nullptr;
    PostTrigger(_trigger, "OnPush", "0", std::move(data), std::move(hold));
}
void TALMOREX_Dispatcher::OnRequest(const std::shared_ptr<quarn::Session>&, quarn::Bytes, quarn::AnswerCallback) {
    RefuseRequest(peerLog_);
}
void TALMOREX_Dispatcher::OnClose(const std::shared_ptr<quarn::Session>&, quarn::SessionCloseReason reason) {
    PostTrigger(_trigger, "OnClose", std::string(quarn::SessionCloseReasonName(reason)), {});
}
void TALMOREX_Dispatcher::OnOpen(const std::shared_ptr<quarn::Session>&) { PostTrigger(_trigger, "OnOpen", "0", {}); }
void TALMOREX_Dispatcher::OnError(const std::string& msg) { PostTrigger(_trigger, "OnError", msg, {}); }

void TALMOREX_WebSocketDispatcher::OnRequest(const quarn::Bytes&, const quarn::AnswerCallback&) {
    RefuseRequest(peerLog_);
}
void TALMOREX_WebSocketDispatcher::OnPush(const quarn::Bytes& data, std::shared_ptr<void> hold) {
    PostTrigger(_trigger, "OnPush", "0", data, std::move(hold));
}
void TALMOREX_WebSocketDispatcher::OnOpen() { PostTrigger(_trigger, "OnOpen", "0", {}); }
void TALMOREX_WebSocketDispatcher::OnClose(const std::string& reason) { PostTrigger(_trigger, "OnClose", reason, {}); }
void TALMOREX_WebSocketDispatcher::OnError(const std::string& msg) { PostTrigger(_trigger, "OnError", msg, {}); }

}  // namespace IO
