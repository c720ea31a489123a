#include "net/session/session.h"

#include <sys/socket.h>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <limits>

#include "net/session/log.h"
#include "net/session/loop.h"
#include "net/session/protocol.h"
#include "net/session/socket_error.h"

namespace quarn {

namespace asio = boost::asio;

namespace {
// Each write takes all that is left in one system call; asio's own conditions stop at 64 KiB.
struct RestAtOnce {
    std::size_t operator()(const boost::system::error_code& error, std::size_t) const {
        return error ? 0 : std::numeric_limits<std::size_t>::max();
    }
};
}  // namespace

std::shared_ptr<Session> Session::Create(Socket socket, std::uint16_t id, std::shared_ptr<IDispatcher> dispatcher) {
    auto session = std::shared_ptr<Session>(new Session(std::move(socket), id, std::move(dispatcher)));
    // The gate holds the session weakly: a hold let go after the session is gone resumes nothing.
    std::weak_ptr<Session> weak = session;
    session->readGate_ = std::make_shared<ReadGate>(ReadBacklogMax, [weak] {
        if (auto self = weak.lock()) self->ReceiveNext();
    });
    return session;
}

Session::Session(Socket socket, std::uint16_t id, std::shared_ptr<IDispatcher> dispatcher)
    : dispatcher_(dispatcher ? std::move(dispatcher) : std::make_shared<DefaultDispatcher>()),
      socket_(std::move(socket)),
      id_(id),
      created_(std::chrono::steady_clock::now()),
      core_(*this, Name()),
      slices_(kMaxMessageSize) {}

void Session::Start() {
    closed_ = false;
    ReceiveNext();
    dispatcher_->OnOpen(shared_from_this());
}

Session::~Session() = default;

std::int64_t Session::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - created_).count();
}

void Session::Close(SessionCloseReason reason) {
    bool expected = false;
    if (!closed_.compare_exchange_strong(expected, true)) return;
    auto self = shared_from_this();
    // Both on the loop, in this order: the socket is closed before OnClose reports it.
    Loop::Ins().Perform([self] { self->CloseSocket(); });
    Loop::Ins().Perform([self, reason] { self->dispatcher_->OnClose(self, reason); });
}

void Session::CloseSocket() {
    boost::system::error_code error;
    socket_.shutdown(Socket::shutdown_both, error);
    if (error) Logger::Ins()->Info("Close", {error.message()});
    socket_.close(error);
    // The frames being written stay until their write completes (aborted): the write refers to them.
    queuedSendBytes_ -= pending_.size();
    pending_.clear();
    pendingDone_.clear();
}

// ---- writers ----

void Session::Request(ByteView data, RequestCallback callback) { core_.Request(data, std::move(callback)); }
void Session::Push(ByteView data, SendCallback done) { core_.Push(data, std::move(done)); }
void Session::Response(std::uint16_t err, std::uint16_t serial, ByteView data, SendCallback done) {
    core_.Response(err, serial, data, std::move(done));
}
void Session::Ping(LagCallback callback) { core_.Ping(std::move(callback)); }
void Session::Pong(std::uint8_t serial) { core_.Pong(serial); }
void Session::Sub(std::string_view subject) { core_.Sub(subject); }

void Session::Send(ByteView message, SendCallback done) { SendParts({}, message, std::move(done)); }

void Session::SendParts(ByteView head, ByteView body, SendCallback done) {
    std::size_t total = head.size() + body.size();
    if (closed_ || total == 0) {
        if (done) done(false);
        return;
    }
    if (total > kMaxMessageSize) {
        // Its remaining counts would wrap and the peer would cut the message wrongly.
        Logger::Ins()->Warn("Message of {0} bytes is bigger than {1} bytes!",
                            {std::to_string(total), std::to_string(kMaxMessageSize)});
        if (done) done(false);
        return;
    }
    std::size_t size = EncodedSize(total);
    std::size_t before = queuedSendBytes_.fetch_add(size);
    if (before != 0 && before + size > SendQueueMax) {
        // A peer that does not read while it makes us write (pings, requests) must not grow this.
        queuedSendBytes_ -= size;
        Logger::Ins()->Error(
            FormatComposite("{0} send queue over {1} bytes, closing!", {Name(), std::to_string(SendQueueMax)}));
        if (done) done(false);
        Close(SessionCloseReason::WriteError);
        return;
    }
    if (Loop::Ins().IsLoopThread()) {
        Append(head, body, std::move(done));
        return;
    }
    // The caller keeps its bytes only during the call: the frames go to the loop in their own array.
    Loop::Ins().Perform([self = shared_from_this(), frames = EncodeFrames(head, body),
                         done = std::move(done)]() mutable { self->Enqueue(std::move(frames), std::move(done)); });
}

void Session::Append(ByteView head, ByteView body, SendCallback done) {
    if (writing_) {
        // Behind the write that is out: its frames wait their turn.
        AppendFrames(head, body, pending_);
        pendingDone_.push_back(std::move(done));
        return;
    }
    std::size_t size = EncodedSize(head.size() + body.size());
    std::size_t written = 0;
    if (auto error = WriteNow(head, body, written)) {
        queuedSendBytes_ -= size;
        if (done) done(false);
        Logger::Ins()->Warn("{0}", {SocketErrorName(error)});
        Close(SessionCloseReason::WriteError);
        return;
    }
    if (written == size) {
        queuedSendBytes_ -= size;
        if (done) done(true);
        return;
    }
    // The socket took part of it: the rest is copied and written when the socket has room.
    AppendFrames(head, body, pending_);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
    queuedSendBytes_ -= written;
    pendingDone_.push_back(std::move(done));
    WriteNext();
}

boost::system::error_code Session::WriteNow(ByteView head, ByteView body, std::size_t& written) {
    written = 0;
    GatherFrames(head, body, gatherHeaders_, gatherPieces_);
    gatherVector_.clear();
    for (ByteView piece : gatherPieces_)
        gatherVector_.push_back(iovec{const_cast<std::uint8_t*>(piece.data()), piece.size()});
    msghdr message{};
    message.msg_iov = gatherVector_.data();
    message.msg_iovlen = gatherVector_.size();
    while (true) {
        ssize_t n = ::sendmsg(socket_.native_handle(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            written = static_cast<std::size_t>(n);
            return {};
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
        return {errno, boost::asio::error::get_system_category()};
    }
}

void Session::Enqueue(Bytes frames, SendCallback done) {
    if (closed_) {
        queuedSendBytes_ -= frames.size();
        return;
    }
    pending_.insert(pending_.end(), frames.begin(), frames.end());
    pendingDone_.push_back(std::move(done));
    if (!writing_) WriteNext();
}

void Session::WriteNext() {
    if (pending_.empty() || closed_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    inFlight_.swap(pending_);
    inFlightDone_.swap(pendingDone_);
    asio::async_write(socket_, asio::buffer(inFlight_), RestAtOnce{},
                      InMemory(writeMemory_, [self = shared_from_this()](const boost::system::error_code& error,
                                                                         std::size_t) { self->OnWritten(error); }));
}

void Session::OnWritten(const boost::system::error_code& error) {
    queuedSendBytes_ -= inFlight_.size();
    // A large write leaves a large buffer behind: let it go rather than keep it per session.
    if (inFlight_.capacity() > kReusedBufferMax)
        inFlight_ = Bytes();
    else
        inFlight_.clear();
    if (closed_) {
        inFlightDone_.clear();
        writing_ = false;
        return;  // nothing is reported after our own close
    }
    // Already on the loop thread: the reports need no job of their own. Sends made from inside a
    // report wait in `pending_` (writing_ is still set) and go out next.
    for (auto& done : inFlightDone_) {
        if (done) done(!error);
    }
    inFlightDone_.clear();
    if (error) {
        Logger::Ins()->Warn("{0}", {SocketErrorName(error)});
        Close(SessionCloseReason::WriteError);
    }
    writing_ = false;
    WriteNext();
}

// ---- receiving ----

void Session::ReceiveNext() {
    if (closed_) return;
    if (Loop::Ins().IsLoopThread()) {
        StartReceive();
        return;
    }
    Loop::Ins().Perform([self = shared_from_this()] { self->StartReceive(); });
}

void Session::StartReceive() {
    if (closed_) return;
    socket_.async_read_some(
        asio::buffer(buffer_.WritePointer(), buffer_.WritableSize()),
        InMemory(readMemory_, [self = shared_from_this()](const boost::system::error_code& error, std::size_t bytes) {
            self->OnReceived(error, bytes);
        }));
}

void Session::OnReceived(const boost::system::error_code& error, std::size_t bytes) {
    if (closed_) return;
    if (error == asio::error::eof || (!error && bytes == 0)) {
        Close(SessionCloseReason::ClosedByRemotePeer);
        return;
    }
    if (error) {
        Close(SessionCloseReason::ReadError);
        return;
    }
    buffer_.MoveByWrite(static_cast<std::uint32_t>(bytes));
    if (extractor_.Cut(buffer_, frames_) == PackerError::Failed) {
        Close(SessionCloseReason::PackError);
        return;
    }
    // On the loop thread already: the frames are dispatched at once and the next receive follows.
    DispatchFrames();
}

void Session::DispatchFrames() {
    // The frames point into the receive buffer: it is compacted only after they are dispatched.
    for (std::size_t i = 0; i < frames_.size() && !closed_; ++i) {
        try {
            DispatchFrame(frames_[i]);
        } catch (const std::exception& e) {
            Logger::Ins()->Exception("Dispatch", e);
            Close(SessionCloseReason::ReadError);
        }
    }
    frames_.clear();
    // A cut leaves at most one byte (half a length) unread: moving it to the front costs nothing
    // and gives the next read the whole buffer.
    buffer_.Arrange();
    // Pushes still waiting to be used pause receiving; the last one let go resumes it.
    if (readGate_->MayRead()) StartReceive();
}

void Session::DispatchFrame(ByteView body) {
    if (body.empty()) throw std::out_of_range("frame without a remaining byte");
    switch (slices_.Add(body)) {
        case SliceAssembler::Outcome::Incomplete: return;
        case SliceAssembler::Outcome::BadRemaining: Close(SessionCloseReason::PackError); return;
        case SliceAssembler::Outcome::TooLarge:
            Logger::Ins()->Warn("Message bigger than {0} bytes!", {std::to_string(kMaxMessageSize)});
            Close(SessionCloseReason::PackError);
            return;
        case SliceAssembler::Outcome::Message: break;
    }
    try {
        core_.Dispatch(slices_.Head(), slices_.Rest(), slices_.RestStorage());
    } catch (const std::exception& e) {
        Logger::Ins()->Exception("Dispatch", e);
    } catch (...) {
        Logger::Ins()->Exception("Dispatch", std::runtime_error("unknown error"));
    }
}

// ---- dispatcher hand-off ----

void Session::OnPush(Bytes data) { dispatcher_->OnPush(shared_from_this(), std::move(data)); }

void Session::OnRequest(Bytes data, AnswerCallback answer) {
    auto self = shared_from_this();
    // The answer may come later: it keeps the session (and its tables) alive until then.
    dispatcher_->OnRequest(self, std::move(data),
                           [self, answer = std::move(answer)](const Result& result) { answer(result); });
}

}  // namespace quarn
