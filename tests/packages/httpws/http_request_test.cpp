/*
 * Sends HTTP requests to servers on this machine and checks the state, response, progress and
 * callback each one ends with. The fixture's Make builds a request whose callback writes into an
 * Outcome owned by the test, and Run sends it and pumps the main thread until that callback came,
 * so results are read only afterwards. Plain requests go to a peer started for each test, while
 * the HTTPS tests start their own peers with freshly made self-signed certificates. The CA file in
 * TlsSettings outlives a fixture object, so it is set back before and after each test.
 */
#include "packages/httpws/http_request.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "http_peer.h"
#include "packages/httpws/http_manager.h"
#include "packages/httpws/tls_settings.h"
#include "pump.h"
#include "ws_test_peer.h"

using namespace httpws;
using namespace httpws_test;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Filled by the callback that Make installs. The callback holds a reference to it, so an Outcome
// must live until its request can no longer call back. offMainThread is sticky: one call on a
// wrong thread keeps it true.
struct Outcome {
    int callbacks = 0;
    bool hadResponse = false;
    bool offMainThread = false;
};

// Writes the high half of each byte first: 0xE9 gives digits[14] and digits[9], so "e9". This is
// the form in which the echo answers are compared.
std::string Hex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto c : b) s += {digits[c >> 4], digits[c & 15]};
    return s;
}
std::string Hex(const std::string& s) { return Hex(Bytes(s.begin(), s.end())); }

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        TlsSettings::SetCaFile("");
    }
    void TearDown() override { TlsSettings::SetCaFile(""); }

    // A null response pointer in the callback is how a test learns that the request ended without
    // an answer, as after a time-out or an abort.
    std::shared_ptr<HTTPRequest> Make(const std::string& url, HTTPMethods method, Outcome& out) {
        return HTTPRequest::Create(url, method, [&out](HTTPRequest&, HTTPResponse* resp) {
            ++out.callbacks;
            out.hadResponse = resp != nullptr;
            out.offMainThread |= !engine::MainThread::IsCurrent();
        });
    }
    // Sends and pumps until the callback came; fails the test on time-out.
    void Run(const std::shared_ptr<HTTPRequest>& req, Outcome& out, std::chrono::milliseconds limit = 10s) {
        req->Send();
        // A failed ASSERT leaves only this helper, not the test that called it, so the lines after
        // Run still execute.
        ASSERT_TRUE(PumpUntil([&] { return out.callbacks > 0; }, limit)) << req->CurrentUri.text;
        // Keeps pumping a little after the first callback, so that a wrongly repeated one would be
        // counted by the next check.
        PumpFor(20ms);
        EXPECT_EQ(out.callbacks, 1);
        EXPECT_FALSE(out.offMainThread);
        EXPECT_TRUE(req->IsDone());
    }
    // Needs a finished request: Response() is dereferenced unchecked, and json::parse throws if
    // the body is not JSON.
    json Echo(const std::shared_ptr<HTTPRequest>& req) { return json::parse(req->Response()->DataAsText()); }
};

class HttpPeerTest : public HttpRequestTest {
protected:
    // The base SetUp has to run first, and a failed start here makes the framework skip the test
    // body.
    void SetUp() override {
        HttpRequestTest::SetUp();
        ASSERT_TRUE(peer_.Start()) << "python HTTP peer did not start";
    }
    HttpPeer peer_;
};

TEST_F(HttpPeerTest, GetDeliversStatusHeadersAndBody) {
    Outcome out;
    auto req = Make(peer_.Url("/ok"), HTTPMethods::Get, out);
    EXPECT_EQ(req->State(), HTTPRequestStates::Initial);
    Run(req, out);
    ASSERT_EQ(req->State(), HTTPRequestStates::Finished);
    auto* resp = req->Response();
    ASSERT_NE(resp, nullptr);
    EXPECT_EQ(resp->StatusCode, 200);
    EXPECT_EQ(resp->Message, "OK");
    EXPECT_TRUE(resp->IsSuccess());
    EXPECT_EQ(resp->DataAsText(), "hello");
    // The header arrives twice. Both values are kept in order under the lower-case name, while
    // GetFirstHeaderValue finds them under any casing and returns the first.
    EXPECT_EQ(resp->Headers.at("x-test"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(resp->GetFirstHeaderValue("X-TEST").value_or(""), "a");
    EXPECT_EQ(req->Downloaded(), 5);
    EXPECT_EQ(req->DownloadLength(), 5);
    EXPECT_EQ(req->UploadLength(), 0);
}

// An HTTP error status is still a completed exchange: the request ends as Finished, not Error, and
// only IsSuccess tells the difference. The 304 also counts as no success and has an empty body.
TEST_F(HttpPeerTest, StatusCodesKeepTheirReasonAndBody) {
    struct Case {
        const char* path;
        int code;
        const char* message;
        const char* body;
    };
    // The last row pairs an unusual code with its own reason text, so Message has to come from the
    // status line and not from a table of known codes.
    const Case cases[] = {
        {"/status/404", 404, "Not Found", "status body"},
        {"/status/304", 304, "Not Modified", ""},
        {"/status/500", 500, "Internal Server Error", "status body"},
        {"/reason", 499, "Custom Reason", "custom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome out;
        auto req = Make(peer_.Url(c.path), HTTPMethods::Get, out);
        Run(req, out);
        ASSERT_EQ(req->State(), HTTPRequestStates::Finished);
        EXPECT_EQ(req->Response()->StatusCode, c.code);
        EXPECT_EQ(req->Response()->Message, c.message);
        EXPECT_EQ(req->Response()->DataAsText(), c.body);
        EXPECT_FALSE(req->Response()->IsSuccess());
    }
}

TEST_F(HttpPeerTest, FieldsAloneAreUrlEncodedInTheirEncoding) {
    Outcome out;
    auto req = Make(peer_.Url("/echo"), HTTPMethods::Post, out);
    req->AddField("name", "a b&c");
    req->AddField("latin", "\xc3\xa9", "ISO-8859-1");  // é as one byte
    req->AddField("utf", "\xc3\xa9");
    // The unknown encoding is refused at once and the field is not kept: the echoed list below has
    // three entries and no "x".
    EXPECT_THROW(req->AddField("x", "y", "no-such-encoding"), std::invalid_argument);
    Run(req, out);
    json echo = Echo(req);
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["headers"]["content-type"], "application/x-www-form-urlencoded");
    // The peer reports values as hex after undoing the URL encoding. "a b&c" is 61 20 62 26 63, so
    // the space and the ampersand survived; é is the single byte e9 in ISO-8859-1 but c3 a9 in
    // UTF-8.
    EXPECT_EQ(echo["fields"], json::parse(R"([["name","6120622663"],["latin","e9"],["utf","c3a9"]])"));
}

// Fields and binary parts are added alternately on purpose. The form must list f1 and f2 first and
// then plain, named and typed, each group in the order it was added.
TEST_F(HttpPeerTest, BinaryPartsMakeAMultipartFormWithFieldsFirst) {
    Outcome out;
    auto req = Make(peer_.Url("/echo"), HTTPMethods::Post, out);
    req->AddBinaryData("plain", Bytes{0, 1, 2});
    req->AddField("f1", "v1");
    req->AddBinaryData("named", Bytes{'x'}, "a.bin");
    req->AddField("f2", "v2");
    req->AddBinaryData("typed", Bytes{'y'}, "b.png", "image/png");
    Run(req, out);
    json parts = Echo(req)["parts"];
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0]["name"], "f1");
    EXPECT_EQ(parts[0]["data_hex"], Hex("v1"));
    EXPECT_EQ(parts[1]["name"], "f2");
    EXPECT_EQ(parts[2]["name"], "plain");
    EXPECT_EQ(parts[2]["data_hex"], "000102");
    // A part added without a file name must reach the server with none, not with an invented one.
    EXPECT_TRUE(parts[2]["filename"].is_null());
    EXPECT_EQ(parts[3]["name"], "named");
    EXPECT_EQ(parts[3]["filename"], "a.bin");
    EXPECT_EQ(parts[4]["filename"], "b.png");
    EXPECT_EQ(parts[4]["type"], "image/png");
}

TEST_F(HttpPeerTest, RawBodyAndHeadersReachTheServer) {
    Outcome out;
    auto req = Make(peer_.Url("/echo"), HTTPMethods::Post, out);
    Bytes body(100000);
    // As 7 is odd, the pattern runs through all 256 byte values before it repeats (i = 37 gives
    // 259, stored as 3), so zero bytes and line ends are sent too.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7);
    req->SetRawData(body);
    req->AddHeader("X-One", "1");
    req->AddHeader("X-Two", "a");
    req->AddHeader("x-two", "b");
    // AddHeader collects values, and "x-two" joins the existing "X-Two" under its first spelling.
    // SetHeader drops the old value and puts the name at the end, which is why X-Two is listed
    // before X-One.
    req->SetHeader("X-One", "replaced");
    std::vector<std::pair<std::string, std::vector<std::string>>> listed;
    req->EnumerateHeaders([&](const std::string& h, const std::vector<std::string>& v) { listed.push_back({h, v}); });
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].first, "X-Two");
    EXPECT_EQ(listed[0].second, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(listed[1].second, (std::vector<std::string>{"replaced"}));
    Run(req, out);
    json echo = Echo(req);
    // The request set no content type, so this one is supplied for a raw body.
    EXPECT_EQ(echo["headers"]["content-type"], "application/octet-stream");
    EXPECT_EQ(echo["headers"]["x-one"], "replaced");
    EXPECT_EQ(echo["header_lists"]["x-two"], json::parse(R"(["a","b"])"));
    EXPECT_EQ(echo["body_hex"], Hex(body));
    EXPECT_EQ(req->Uploaded(), 100000);
    EXPECT_EQ(req->UploadLength(), 100000);
}

TEST_F(HttpPeerTest, ProgressIsReportedOnTheMainThread) {
    struct Case {
        const char* path;
        bool lengthKnown;
    };
    // The same checks run with a length announced up front and with a chunked answer, whose total
    // is not known in advance.
    for (const Case& c : {Case{"/big?n=200000", true}, Case{"/chunked?n=60000", false}}) {
        SCOPED_TRACE(c.path);
        Outcome out;
        auto req = Make(peer_.Url(c.path), HTTPMethods::Get, out);
        std::vector<std::pair<std::int64_t, std::int64_t>> seen;
        bool offMain = false;
        req->OnDownloadProgress = [&](HTTPRequest&, std::int64_t now, std::int64_t total) {
            offMain |= !engine::MainThread::IsCurrent();
            seen.push_back({now, total});
        };
        Run(req, out);
        ASSERT_FALSE(seen.empty());
        EXPECT_FALSE(offMain);
        // Reports may repeat a count but must never go back.
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].first, seen[i - 1].first);
        std::int64_t size = c.lengthKnown ? 200000 : 60000;
        EXPECT_EQ(req->Downloaded(), size);
        EXPECT_EQ(req->Response()->Data.size(), static_cast<std::size_t>(size));
        // The length is 0 until the headers tell it, and stays 0 for a chunked answer.
        for (auto& [now, total] : seen) EXPECT_TRUE(total == 0 || (c.lengthKnown && total == size)) << total;
        EXPECT_EQ(seen.back().second, c.lengthKnown ? size : 0);
        EXPECT_EQ(req->DownloadLength(), c.lengthKnown ? size : 0);
    }

    Outcome out;
    auto post = Make(peer_.Url("/echo"), HTTPMethods::Post, out);
    post->SetRawData(Bytes(300000, 1));
    std::int64_t lastUp = 0, upTotal = 0;
    // Keeps only the latest report, so the checks below show that the last one covers the whole
    // body of 300000 bytes.
    post->OnUploadProgress = [&](HTTPRequest&, std::int64_t now, std::int64_t total) { lastUp = now, upTotal = total; };
    Run(post, out);
    EXPECT_EQ(lastUp, 300000);
    EXPECT_EQ(upTotal, 300000);
}

TEST_F(HttpPeerTest, RedirectionsAskFirst) {
    Outcome out;
    auto req = Make(peer_.Url("/redirect?to=/ok"), HTTPMethods::Get, out);
    std::string asked;
    // The handler sees the redirect answer and its target before anything is followed; returning
    // true lets the request go on.
    req->OnBeforeRedirection = [&](HTTPRequest&, HTTPResponse& resp, const Uri& to) {
        EXPECT_EQ(resp.StatusCode, 302);
        asked = to.target;
        return true;
    };
    Run(req, out);
    EXPECT_EQ(asked, "/ok");
    EXPECT_EQ(req->Response()->StatusCode, 200);
    EXPECT_EQ(req->RedirectCount, 1);

    Outcome refused;
    auto stay = Make(peer_.Url("/redirect?to=/ok&code=303"), HTTPMethods::Post, refused);
    // Refusing makes the 303 itself the final response, and the redirect count stays at 0.
    stay->OnBeforeRedirection = [](HTTPRequest&, HTTPResponse&, const Uri&) { return false; };
    Run(stay, refused);
    EXPECT_EQ(stay->Response()->StatusCode, 303);
    EXPECT_EQ(stay->RedirectCount, 0);

    Outcome seeOther;
    auto post = Make(peer_.Url("/redirect?to=/echo&code=303"), HTTPMethods::Post, seeOther);
    post->AddField("a", "1");
    Run(post, seeOther);
    // With no handler set the redirect is followed, and a 303 turns the POST into a GET on the new
    // target.
    EXPECT_EQ(Echo(post)["method"], "GET");
}

TEST_F(HttpPeerTest, BlockingSendEndsBeforeItReturns) {
    Outcome out;
    auto req = Make(peer_.Url("/redirect?to=/ok"), HTTPMethods::Get, out);
    // Nothing is pumped here, so the callback must have run, and the redirect must have been
    // followed, inside the call itself.
    req->SendBlocking();
    EXPECT_EQ(out.callbacks, 1);
    ASSERT_EQ(req->State(), HTTPRequestStates::Finished);
    EXPECT_EQ(req->Response()->StatusCode, 200);
    EXPECT_EQ(req->Response()->DataAsText(), "hello");

    Outcome none;
    auto stay = Make(peer_.Url("/redirect?to=/ok"), HTTPMethods::Get, none);
    stay->IsRedirectAllowed = false;
    stay->SendBlocking();
    EXPECT_EQ(stay->Response()->StatusCode, 302);
    // Pumping afterwards would deliver a callback that had also been queued; the count must stay
    // at 1.
    PumpFor(20ms);
    EXPECT_EQ(none.callbacks, 1);
}

TEST_F(HttpPeerTest, TimeoutsAndAbortEndInTheirStates) {
    Outcome slow;
    auto req = Make(peer_.Url("/slow-body?ms=3000"), HTTPMethods::Get, slow);
    // Far below the 3000 ms asked of the peer, so the limit strikes while the transfer is running.
    // The request then has no response at all, not a partial one.
    req->Timeout = 300ms;
    Run(req, slow);
    EXPECT_EQ(req->State(), HTTPRequestStates::TimedOut);
    EXPECT_FALSE(slow.hadResponse);
    EXPECT_EQ(req->Response(), nullptr);

    Outcome aborted;
    auto ab = Make(peer_.Url("/slow-body?ms=3000"), HTTPMethods::Get, aborted);
    ab->Send();
    // Waiting for Processing, plus the short sleep, makes Abort hit a transfer under way and not
    // one still waiting to start.
    ASSERT_TRUE(PumpUntil([&] { return ab->State() == HTTPRequestStates::Processing; }));
    std::this_thread::sleep_for(50ms);
    ab->Abort();
    ASSERT_TRUE(PumpUntil([&] { return aborted.callbacks > 0; }, 2s));
    EXPECT_EQ(ab->State(), HTTPRequestStates::Aborted);
    EXPECT_FALSE(aborted.hadResponse);

    Outcome disposed;
    auto gone = Make(peer_.Url("/slow-body?ms=3000"), HTTPMethods::Get, disposed);
    gone->Send();
    // Unlike Abort, Dispose must silence the callback. The test waits for the transfers to end and
    // then pumps once more, so that a late callback would have had its chance to show up.
    gone->Dispose();
    PumpUntil([&] { return HTTPManager::RunningTransfers() == 0; }, 2s);
    PumpFor(30ms);
    EXPECT_EQ(disposed.callbacks, 0);
}

TEST_F(HttpRequestTest, ConnectionFailuresEndInTheirStates) {
    // A listener whose accept queue is full: the handshake never completes.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose a free one; getsockname then reads it back
    // into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    // With a backlog of 0 and no accept call, a few connections fill the queue. The sockets are
    // non-blocking because connect would otherwise hang on the ones that no longer fit.
    for (int i = 0; i < 4; ++i) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(s);
    }
    std::this_thread::sleep_for(50ms);
    std::string full = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    Outcome stalled;
    auto req = Make(full, HTTPMethods::Get, stalled);
    req->ConnectTimeout = 300ms;
    Run(req, stalled);
    EXPECT_EQ(req->State(), HTTPRequestStates::ConnectionTimedOut);
    // Only now is the listener closed: the same address then refuses connections at once, which
    // must end as Error and not as ConnectionTimedOut.
    for (int s : fillers) close(s);
    close(listener);

    Outcome refused;  // nobody listens there any more
    auto dead = Make(full, HTTPMethods::Get, refused);
    Run(dead, refused);
    EXPECT_EQ(dead->State(), HTTPRequestStates::Error);
    EXPECT_FALSE(dead->Exception().empty());
    // Create checks the address itself, so a wrong scheme or text that is no URI throws before
    // there is a request to send.
    EXPECT_THROW(HTTPRequest::Create("ws://127.0.0.1/"), UriError);
    EXPECT_THROW(HTTPRequest::Create("no uri"), UriError);
}

// Accepts or refuses every chain, and keeps what it was given.
class FixedVerifier : public ICertificateVerifier {
public:
    explicit FixedVerifier(bool answer) : answer_(answer) {}
    // Records its arguments before answering, so a test can check what the verifier was handed
    // once the request has ended.
    bool IsValid(const Uri& uri, const std::vector<Bytes>& chain) override {
        host = uri.host;
        chainSize = chain.size();
        return answer_;
    }
    std::string host;
    std::size_t chainSize = 0;

private:
    bool answer_;
};

class HttpsTest : public HttpRequestTest {
protected:
    void SetUp() override {
        HttpRequestTest::SetUp();
        // The process id and the test name keep test runs going on at the same time out of each
        // other's certificate files.
        dir_ =
            std::filesystem::temp_directory_path() / ("httpws-https-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(MakeSelfSignedCertificate(dir_.string(), "localhost", local_));
        ASSERT_TRUE(MakeSelfSignedCertificate(dir_.string(), "other.example", other_));
    }
    void TearDown() override {
        HttpRequestTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // Makes a new request on each call, so a changed CA file or verifier can be tried against the
    // same running peer. Run waits for the callback, so the local Outcome lives long enough.
    HTTPRequestStates Get(HttpPeer& peer, std::shared_ptr<ICertificateVerifier> verifier = nullptr) {
        Outcome out;
        auto req = Make(peer.Url("/ok"), HTTPMethods::Get, out);
        req->CustomCertificationVerifier = std::move(verifier);
        Run(req, out);
        return req->State();
    }
    std::filesystem::path dir_;
    TestCertificate local_, other_;
};

TEST_F(HttpsTest, SelfSignedServerIsRefusedUnlessItsCaIsConfigured) {
    HttpPeer peer;
    ASSERT_TRUE(peer.Start(local_.certFile, local_.keyFile));
    EXPECT_EQ(Get(peer), HTTPRequestStates::Error);
    // A self-signed certificate is its own issuer, so the server's certificate file doubles as the
    // CA file. The second request succeeds without restarting the peer.
    TlsSettings::SetCaFile(local_.certFile);
    EXPECT_EQ(Get(peer), HTTPRequestStates::Finished);
}

TEST_F(HttpsTest, CertificateForAnotherHostIsRefused) {
    HttpPeer peer;
    ASSERT_TRUE(peer.Start(other_.certFile, other_.keyFile));
    // Configuring this certificate as CA rules out an untrusted chain, leaving the name as the
    // reason for the error: it was made for other.example while the peer is reached as localhost.
    TlsSettings::SetCaFile(other_.certFile);
    EXPECT_EQ(Get(peer), HTTPRequestStates::Error);
    // A verifier that accepts the chain does not waive the host-name check.
    EXPECT_EQ(Get(peer, std::make_shared<FixedVerifier>(true)), HTTPRequestStates::Error);
}

TEST_F(HttpsTest, CustomVerifierDecidesTheChain) {
    HttpPeer peer;
    ASSERT_TRUE(peer.Start(local_.certFile, local_.keyFile));
    auto accepting = std::make_shared<FixedVerifier>(true);
    EXPECT_EQ(Get(peer, accepting), HTTPRequestStates::Finished);  // no CA configured
    EXPECT_EQ(accepting->host, "localhost");
    EXPECT_GE(accepting->chainSize, 1u);

    // With this CA the chain passes without a verifier, as an earlier test shows, so the error
    // here comes from the verifier's refusal. A custom verifier can therefore reject as well as
    // accept.
    TlsSettings::SetCaFile(local_.certFile);
    EXPECT_EQ(Get(peer, std::make_shared<FixedVerifier>(false)), HTTPRequestStates::Error);
}

}  // namespace
