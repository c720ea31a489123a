// Feeds arbitrary bytes through the TCP reading path (receive buffer, frame cutter, slice
// reassembly, message dispatch) in arbitrary receive sizes, and checks that cutting any message
// into frames reads back to the same message.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/session/endpoint.h"
#include "net/session/frame_reader.h"
#include "net/session/log.h"
#include "net/session/protocol.h"

namespace {

// Answers everything: sends "succeed" or "fail" by turns so both paths of the core run.
class Host : public quarn::EndpointHost {
public:
    void SendMessage(quarn::ByteView head, quarn::ByteView body, quarn::SendCallback done) override {
        std::size_t size = head.size() + body.size();
        if (size == 0 || size > quarn::kMaxMessageSize) std::abort();
        sent += size;
        if (done) done((++sends & 1) != 0);
    }
    std::int64_t NowMs() const override { return now; }
    void OnPush(quarn::Bytes data) override { pushed += data.size(); }
    void OnRequest(quarn::Bytes data, quarn::AnswerCallback answer) override {
        answer(quarn::Result{static_cast<std::uint16_t>(data.size()), data});
    }
    std::size_t sent = 0, pushed = 0, sends = 0;
    std::int64_t now = 0;
};

void ReadStream(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    std::size_t step = 1 + data[0] % 64;  // receive sizes vary with the first byte
    ++data;
    --size;

    Host host;
    quarn::Endpoint core(host);
    quarn::CircularBuffer buffer(4096);
    quarn::Extractor extractor(4096);
    quarn::SliceAssembler slices(quarn::kMaxMessageSize);
    // Requests and pings of our own, so responses and pongs find pending entries.
    core.Request(quarn::Bytes{1}, [](const quarn::Result&) {});
    core.Ping([](int) {});

    std::size_t at = 0;
    while (at < size) {
        std::size_t n = std::min<std::size_t>({step, size - at, buffer.WritableSize()});
        std::memcpy(buffer.WritePointer(), data + at, n);
        if (!buffer.MoveByWrite(static_cast<std::uint32_t>(n))) std::abort();
        at += n;
        if (extractor.Process(buffer) == quarn::PackerError::Failed) return;  // the session closes
        if (buffer.ReadableSize() > 1) std::abort();
        if (buffer.Overload()) buffer.Arrange();
        if (buffer.WritableSize() == 0) std::abort();
        while (!extractor.Packages.empty()) {
            quarn::Bytes body = std::move(extractor.Packages.front());
            extractor.Packages.pop_front();
            if (body.empty()) return;  // ReadError
            switch (slices.Add(body)) {
                case quarn::SliceAssembler::Outcome::Incomplete: break;
                case quarn::SliceAssembler::Outcome::BadRemaining:
                case quarn::SliceAssembler::Outcome::TooLarge: return;  // PackError
                case quarn::SliceAssembler::Outcome::Message: {
                    host.now += 1;
                    // As the session does: the joined data is the dispatch's to hand on.
                    core.Dispatch(slices.Head(), slices.Rest(), slices.RestStorage());
                    break;
                }
            }
            if (slices.CollectedSize() > quarn::kMaxMessageSize) std::abort();
        }
    }
}

void RoundTrip(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > quarn::kMaxMessageSize) return;
    quarn::Bytes wire = quarn::EncodeFrames(quarn::ByteView(data, size));
    if (wire.size() != quarn::EncodedSize(size)) std::abort();
    quarn::CircularBuffer buffer(4096);
    quarn::Extractor extractor(4096);
    quarn::SliceAssembler slices(quarn::kMaxMessageSize);
    quarn::Bytes joined;
    bool done = false;
    for (std::size_t at = 0; at < wire.size();) {
        std::size_t n = std::min<std::size_t>(wire.size() - at, buffer.WritableSize());
        std::memcpy(buffer.WritePointer(), wire.data() + at, n);
        buffer.MoveByWrite(static_cast<std::uint32_t>(n));
        at += n;
        if (extractor.Process(buffer) == quarn::PackerError::Failed) std::abort();
        if (buffer.Overload()) buffer.Arrange();
        while (!extractor.Packages.empty()) {
            // A one-slice message is a view into its frame's body: take it before the frame goes.
            auto outcome = slices.Add(extractor.Packages.front());
            if (outcome == quarn::SliceAssembler::Outcome::Message) {
                if (done) std::abort();
                joined = slices.TakeMessage();
                done = true;
            } else if (outcome != quarn::SliceAssembler::Outcome::Incomplete) {
                std::abort();
            }
            extractor.Packages.pop_front();
        }
    }
    if (!done || joined.size() != size || std::memcmp(joined.data(), data, size) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool once = [] {
        quarn::Logger::SetIns(std::make_shared<quarn::NullLogger>());
        return true;
    }();
    (void)once;
    ReadStream(data, size);
    RoundTrip(data, size);
    return 0;
}
