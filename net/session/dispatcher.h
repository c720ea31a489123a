#pragma once
// Session events as the TCP session and client report them.
#include <memory>
#include <string>
#include <string_view>

#include "net/session/bytes.h"
#include "net/session/endpoint.h"

namespace quarn {

class Session;

enum class SessionCloseReason {
    Stop = 0,
    ClosedByRemotePeer = 1,
    ReadError = 2,
    WriteError = 3,
    PackError = 4,
    Replaced = 5
};

std::string_view SessionCloseReasonName(SessionCloseReason reason);

// Called on the network loop thread; handlers must return promptly (every session shares the thread).
class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    virtual void OnPush(const std::shared_ptr<Session>& session, Bytes data) = 0;
    // Answer at most once through `answer`.
    virtual void OnRequest(const std::shared_ptr<Session>& session, Bytes data, AnswerCallback answer) = 0;
    virtual void OnClose(const std::shared_ptr<Session>& session, SessionCloseReason reason) = 0;
    virtual void OnOpen(const std::shared_ptr<Session>& session) = 0;
    virtual void OnError(const std::string& message) = 0;
};

// Logs that nothing overrides it; refuses requests with code 6.
class DefaultDispatcher : public IDispatcher {
public:
    void OnPush(const std::shared_ptr<Session>& session, Bytes data) override;
    void OnRequest(const std::shared_ptr<Session>& session, Bytes data, AnswerCallback answer) override;
    void OnClose(const std::shared_ptr<Session>& session, SessionCloseReason reason) override;
    void OnOpen(const std::shared_ptr<Session>& session) override;
    void OnError(const std::string& message) override;
};

}  // namespace quarn
