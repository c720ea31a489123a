// The engine's web requests and file downloads against nginx on loopback.
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/web/tls_trust.h"
#include "engine/web/web_client.h"
#include "nginx_server.h"
#include "raw_http_peer.h"

namespace {

using engine::WebRequest;
using namespace std::chrono_literals;

// One nginx serves the whole suite, since starting it means making keys and files. Its echo log is
// therefore shared by the tests as well.
class WebRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new web_test::NginxServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // The extra CA is set by a static function and not per request, so without this the choice
    // made in one test would carry over into the next.
    void TearDown() override { engine::TlsTrust::SetExtraCaFile(""); }

    // Sends and pumps the main thread until the request is done (bounded).
    static void Finish(WebRequest& r, std::chrono::milliseconds limit = 10s) {
        r.SendWebRequest();
        auto end = std::chrono::steady_clock::now() + limit;
        // The test's own thread acts as the main thread: it drains the queue on each turn, then
        // sleeps briefly so as not to spin.
        while (!r.isDone() && std::chrono::steady_clock::now() < end) {
            engine::MainThread::Drain();
            std::this_thread::sleep_for(1ms);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(r.isDone()) << r.url;
    }
    static std::string Body(WebRequest& r) {
        // The cast is unchecked, so this is only for requests whose download handler is a
        // DownloadHandlerBuffer.
        return static_cast<engine::DownloadHandlerBuffer&>(*r.downloadHandler).text();
    }

    static web_test::NginxServer* server;
};
web_test::NginxServer* WebRequestTest::server = nullptr;

TEST_F(WebRequestTest, AnswersAndTheirResults) {
    struct Case {
        std::string url;
        WebRequest::Result result;
        long code;
        std::string error;  // a prefix
    };
    // Redirects are followed: /redirect ends with the 200 of /small.txt. /loop points to itself
    // until the limit is reached, which counts as a connection error although the code of the last
    // answer, 302, is kept.
    const Case cases[] = {
        {server->Url("/small.txt"), WebRequest::Result::Success, 200, ""},
        {server->Url("/redirect"), WebRequest::Result::Success, 200, ""},
        {server->Url("/missing"), WebRequest::Result::ProtocolError, 404, "HTTP/1.1 404"},
        {server->Url("/fail"), WebRequest::Result::ProtocolError, 500, "HTTP/1.1 500"},
        {server->Url("/loop"), WebRequest::Result::ConnectionError, 302, "Redirect limit exceeded"},
    };
    for (const auto& c : cases) {
        auto r = WebRequest::Get(c.url);
        Finish(*r);
        EXPECT_EQ(r->result(), c.result) << c.url;
        EXPECT_EQ(r->responseCode(), c.code) << c.url;
        // Only the start is compared, so the reason text after the status code is free. An empty
        // expectation matches any error text.
        EXPECT_EQ(r->error().substr(0, c.error.size()), c.error) << c.url << ": " << r->error();
        if (c.code == 200) {
            EXPECT_EQ(Body(*r), "hello from nginx\n");
        }
    }
    auto h = WebRequest::Get(server->Url("/headers"));
    h->SetRequestHeader("X-Hall-Request", "asked");
    Finish(*h);
    // The server returns the request header's value as the body, which shows that the header was
    // sent.
    EXPECT_EQ(Body(*h), "asked");
    // The server spells it X-Hall-Answer; the lookup has to ignore case.
    EXPECT_EQ(h->GetResponseHeader("x-hall-answer").value_or(""), "yes");
    // Line breaks would split the header, so such a name is refused when it is set, before
    // anything is sent.
    EXPECT_THROW(h->SetRequestHeader("Bad\r\nName", "x"), std::invalid_argument);
    EXPECT_THROW(WebRequest::Get("file:///etc/passwd")->SendWebRequest(), std::invalid_argument);
}

TEST_F(WebRequestTest, CertificatesAreVerifiedByDefault) {
    // Without the test CA even the good server is refused.
    auto untrusted = WebRequest::Get(server->TlsUrl("/small.txt"));
    Finish(*untrusted);
    EXPECT_EQ(untrusted->result(), WebRequest::Result::ConnectionError);
    EXPECT_NE(untrusted->error().find("SSL"), std::string::npos) << untrusted->error();

    // Set only after the first request, which had to fail without it. From here on, certificates
    // signed by the test CA have a valid chain.
    engine::TlsTrust::SetExtraCaFile(server->CaFile());
    auto good = WebRequest::Get(server->TlsUrl("/small.txt"));
    Finish(*good);
    EXPECT_EQ(good->result(), WebRequest::Result::Success) << good->error();
    for (const auto& url : {server->SelfSignedUrl("/small.txt"), server->WrongHostUrl("/small.txt")}) {
        auto bad = WebRequest::Get(url);
        Finish(*bad);
        EXPECT_EQ(bad->result(), WebRequest::Result::ConnectionError) << url;
    }

    // A handler that accepts everything replaces the chain check, never the host-name check.
    struct AcceptAll : engine::CertificateHandler {
        bool ValidateCertificate(const engine::WebBytes&) override { return true; }
    };
    auto self = WebRequest::Get(server->SelfSignedUrl("/small.txt"));
    self->certificateHandler = std::make_shared<AcceptAll>();
    Finish(*self);
    EXPECT_EQ(self->result(), WebRequest::Result::Success) << self->error();
    auto wrong = WebRequest::Get(server->WrongHostUrl("/small.txt"));
    wrong->certificateHandler = std::make_shared<AcceptAll>();
    Finish(*wrong);
    EXPECT_EQ(wrong->result(), WebRequest::Result::ConnectionError);
    // The same URL succeeded above, so the refusal can come only from the handler: its answer
    // counts even when the chain is good.
    auto refused = WebRequest::Get(server->TlsUrl("/small.txt"));
    refused->certificateHandler = std::make_shared<engine::CertificateHandler>();  // refuses all
    Finish(*refused);
    EXPECT_EQ(refused->result(), WebRequest::Result::ConnectionError);
}

TEST_F(WebRequestTest, BrokenAnswersFailClearly) {
    // Promises 1000 bytes but sends 13 and closes. The 200 has already arrived by then, yet the
    // result must be an error.
    web_test::RawHttpPeer cut("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a little");
    auto r = WebRequest::Get(cut.Url("/"));
    Finish(*r);
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_NE(r->error().find("bytes remaining"), std::string::npos) << r->error();

    // One header of a little over 1 MiB. The body itself is complete, so the size of the header is
    // what makes the request fail.
    web_test::RawHttpPeer huge("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') +
                               "\r\nContent-Length: 2\r\n\r\nok");
    auto h = WebRequest::Get(huge.Url("/"));
    Finish(*h);
    EXPECT_EQ(h->result(), WebRequest::Result::ConnectionError);
    EXPECT_FALSE(h->error().empty());
}

TEST_F(WebRequestTest, AbortAndTimeout) {
    auto slow = WebRequest::Get(server->Url("/slow/big.bin"));
    slow->timeout = 1;
    // At the limited rate the file needs about 16 seconds, so within these 5 only the timeout can
    // end the request.
    Finish(*slow, 5s);
    EXPECT_EQ(slow->error(), "Request timeout");

    auto aborted = WebRequest::Get(server->Url("/slow/big.bin"));
    aborted->SendWebRequest();
    // Gives the transfer a moment to get going, so that the abort meets a running request.
    std::this_thread::sleep_for(50ms);
    aborted->Abort();
    // Finish calls SendWebRequest a second time; the request must still end as aborted and not
    // start afresh.
    Finish(*aborted, 5s);
    EXPECT_EQ(aborted->error(), "Request aborted");
    EXPECT_LT(aborted->downloadedBytes(), server->bigFileBytes());
}

TEST_F(WebRequestTest, UploadBodyReachesTheServer) {
    auto r = WebRequest::Post(server->Url("/echo"), {'r', 'a', 'w', 0x01}, "application/x-hall");
    Finish(*r);
    EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    EXPECT_EQ(server->WaitForEcho(1), "application/x-hall\nraw\\u0001");
    EXPECT_FLOAT_EQ(r->uploadProgress(), 1.0f);
}

TEST_F(WebRequestTest, WebClientStreamsAFileAndReportsProgress) {
    engine::WebClient client;
    // Starts below any real percentage, so the 100 expected later proves that progress was
    // reported.
    std::atomic<int> lastPercent{-1};
    std::atomic<bool> done{false};
    std::string error;
    client.DownloadProgressChanged = [&](const engine::WebClient::Progress& p) { lastPercent = p.percentage; };
    client.DownloadFileCompleted = [&](const std::string& e, bool) {
        // The text is stored before the atomic flag, so a thread that sees done set can also read
        // error.
        error = e;
        done = true;
    };
    std::string target = server->folder() + "/tmp/client.bin";
    client.DownloadFileAsync(server->Url("/big.bin"), target);
    // Waits about ten seconds at most. The main thread queue is not drained here, so the callbacks
    // must arrive without it.
    for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(done);
    EXPECT_EQ(error, "");
    EXPECT_EQ(lastPercent, 100);
    EXPECT_EQ(web_test::NginxServer::Md5File(target), web_test::NginxServer::Md5File(server->WwwFile("big.bin")));

    // An error page is an error, and its bytes stay out of the file.
    done = false;
    // The target still holds the first download, so a size of zero also shows that the old content
    // was cleared.
    client.DownloadFileAsync(server->Url("/missing"), target);
    for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(error, "The remote server returned an error: (404).");
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    // A malformed address is reported by an exception from the call itself, not through the
    // completed callback.
    EXPECT_THROW(client.DownloadFileAsync("not a url", target), std::invalid_argument);
}

}  // namespace
