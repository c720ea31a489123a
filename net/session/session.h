#pragma once
// One connected TCP socket speaking the message protocol. The socket belongs to the network loop's
// context: its completions, the frames, the messages and every dispatcher call run on the loop
// thread, and the next receive starts as soon as a chunk is cut. Closes exactly once; the first
// reason wins.
#include <sys/uio.h>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/session/dispatcher.h"
#include "net/session/endpoint.h"
#include "net/session/frame_reader.h"
#include "net/session/handler_memory.h"
#include "net/session/protocol.h"
#include "net/session/read_gate.h"

namespace quarn {

class Session : public std::enable_shared_from_this<Session>, private EndpointHost {
public:
    using Socket = boost::asio::ip::tcp::socket;
    // Frames are at most 4096 bytes; the receive buffer is much larger, so that one read takes a
    // whole 64 KiB message with its frame headers.
    static constexpr std::uint16_t kFrameLimit = 4096;
    static constexpr std::uint32_t kReceiveBufferSize = 128u << 10;
    // Bytes waiting to be written above which a send closes the session with WriteError; a message
    // on an empty queue always goes.
    static inline std::size_t SendQueueMax = 16u << 20;
    // Bytes of pushes handed on and not yet used above which receiving pauses until they drain.
    static inline std::size_t ReadBacklogMax = 4u << 20;

    // The session starts closed; Start opens it. A null dispatcher means a DefaultDispatcher. The
    // socket must belong to the loop's context.
    static std::shared_ptr<Session> Create(Socket socket, std::uint16_t id, std::shared_ptr<IDispatcher> dispatcher);
    ~Session() override;

    void Start();
    void Close(SessionCloseReason reason);
    bool IsClosed() const { return closed_.load(); }

    // Writers; call them on the loop thread.
    void Request(ByteView data, RequestCallback callback);
    void Push(ByteView data, SendCallback done = {});
    void Response(std::uint16_t err, std::uint16_t serial, ByteView data, SendCallback done = {});
    void Ping(LagCallback callback = {});
    void Pong(std::uint8_t serial);
    void Sub(std::string_view subject);
    // Cuts the message into frames and writes them in one go; writes keep the order of the calls.
    // Messages sent while a write is under way go out together in the next one.
    void Send(ByteView message, SendCallback done = {});

    std::string Name() const { return "Session:" + std::to_string(id_); }
    std::uint16_t Id() const { return id_; }
    std::int64_t ElapsedSinceLastResponse() const { return core_.ElapsedSinceLastResponse(); }
    int KeepAliveCounter() const { return core_.KeepAliveCounter(); }
    void SetKeepAliveCounter(int value) { core_.SetKeepAliveCounter(value); }
    // Starts a receive, as after a dispatch.
    void WakeupReceive() { ReceiveNext(); }
    // Keeps `bytes` counted against the read backlog until the handle is let go (any thread).
    std::shared_ptr<void> HoldRead(std::size_t bytes) { return readGate_->Hold(bytes); }
    // The queues' own counters (any thread).
    std::size_t PendingReadBytes() const { return readGate_->Bytes(); }
    std::size_t QueuedSendBytes() const { return queuedSendBytes_.load(); }
    Endpoint& Core() { return core_; }

private:
    Session(Socket socket, std::uint16_t id, std::shared_ptr<IDispatcher> dispatcher);

    // EndpointHost
    void SendMessage(ByteView head, ByteView body, SendCallback done) override {
        SendParts(head, body, std::move(done));
    }
    std::int64_t NowMs() const override;
    void OnPush(Bytes data) override;
    void OnRequest(Bytes data, AnswerCallback answer) override;

    void ReceiveNext();
    void StartReceive();
    void OnReceived(const boost::system::error_code& error, std::size_t bytes);
    void DispatchFrames();
    void DispatchFrame(ByteView body);
    void SendParts(ByteView head, ByteView body, SendCallback done);
    void Enqueue(Bytes frames, SendCallback done);
    void Append(ByteView head, ByteView body, SendCallback done);
    // One gathered write of the message's frames straight from its bytes, without waiting; the
    // bytes the socket took go to `written`.
    boost::system::error_code WriteNow(ByteView head, ByteView body, std::size_t& written);
    void WriteNext();
    void OnWritten(const boost::system::error_code& error);
    void CloseSocket();

    std::shared_ptr<IDispatcher> dispatcher_;
    Socket socket_;
    std::uint16_t id_;
    std::chrono::steady_clock::time_point created_;
    std::atomic<bool> closed_{true};
    Endpoint core_;
    // Receive side: touched by one receive completion at a time or by the dispatch job, never both.
    CircularBuffer buffer_{kReceiveBufferSize};
    Extractor extractor_{kFrameLimit};
    SliceAssembler slices_;
    std::vector<ByteView> frames_;  // the frames of the last receive, pointing into buffer_
    // Send side: touched on the loop thread only. A message sent while no write is out goes to the
    // socket at once from the caller's bytes; only what the socket does not take is copied. Frames
    // wait in `pending_` while `inFlight_` is on the wire; then the two swap. Both keep their
    // storage, so steady traffic allocates nothing.
    Bytes pending_;
    std::vector<SendCallback> pendingDone_;
    Bytes inFlight_;
    std::vector<SendCallback> inFlightDone_;
    bool writing_ = false;
    FrameHeaders gatherHeaders_;
    std::vector<ByteView> gatherPieces_;
    std::vector<iovec> gatherVector_;
    // Where the one read and the one write in progress live.
    HandlerMemory readMemory_;
    HandlerMemory writeMemory_;
    std::atomic<std::size_t> queuedSendBytes_{0};
    std::shared_ptr<ReadGate> readGate_;
};

}  // namespace quarn
