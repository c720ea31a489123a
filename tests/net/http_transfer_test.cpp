// HttpTransfer, its form and the download classes from scripts, against nginx on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/web/cached_archive_download.h"
#include "engine/web/tls_trust.h"
#include "legacy_peer.h"
#include "legacy_script_fixture.h"
#include "nginx_server.h"
#include "tools/hallpack/pack.h"

namespace net_test {
namespace {

using namespace std::chrono_literals;

class HttpTransferTest : public MessageScripts {
protected:
    static void SetUpTestSuite() { server = new web_test::NginxServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void TearDown() override {
        engine::TlsTrust::SetExtraCaFile("");
        MessageScripts::TearDown();
    }
    // Whether the chunk raises a script error.
    bool Fails(const std::string& code) {
        try {
            state->DoString(code);
            return false;
        } catch (const std::exception&) {
            return true;
        }
    }
    std::string Q(const std::string& s) { return "'" + s + "'"; }
    // Makes `t` for the given constructor arguments, sends it and steps frames until it is done.
    void Fetch(const std::string& args, const std::string& setup = "") {
        Run("t = HttpTransfer.New(" + args + ") " + setup + " t:Send()");
        ASSERT_TRUE(RunUntil("t.isDone", 10s)) << args;
    }
    static web_test::NginxServer* server;
};
web_test::NginxServer* HttpTransferTest::server = nullptr;

TEST_F(HttpTransferTest, AnswersAndTheirErrors) {
    struct Case {
        std::string path, error, text;
    };
    const Case cases[] = {
        {"/small.txt", "nil", "hello from nginx\n"},
        {"/redirect", "nil", "hello from nginx\n"},
        {"/notmodified", "nil", ""},
        {"/missing", "Not Found", ""},
        {"/fail", "Internal Server Error", "server side"},
    };
    for (const auto& c : cases) {
        Fetch(Q(server->Url(c.path)));
        EXPECT_EQ(Eval("t.error"), c.error) << c.path;
        if (!c.text.empty()) {
            EXPECT_EQ(Eval("t.text"), c.text) << c.path;
        }
    }
    Fetch(Q(server->Url("/big.bin")));
    EXPECT_EQ(Eval("t.bytesDownloaded"), std::to_string(server->bigFileBytes()));
    EXPECT_EQ(Eval("t.progress"), "1");
    EXPECT_EQ(Eval("t.uploadProgress"), "0");  // nothing was sent
    EXPECT_EQ(Eval("#t.bytes"), std::to_string(server->bigFileBytes()));
    EXPECT_EQ(Eval("t.Current"), "nil");
    EXPECT_EQ(Eval("t.keepWaiting"), "false");
    Fetch(Q(server->Url("/loop")));
    EXPECT_EQ(Eval("t.error"), "Moved Temporarily");  // the package stops following after its limit

    Run("u = HttpTransfer.New('" + server->Url("/small.txt") + "')");
    EXPECT_EQ(Eval("u.progress"), "0");
    EXPECT_EQ(Eval("select(2, pcall(function() return u.text end)) ~= nil"), "true");  // no response yet
    EXPECT_TRUE(Fails("HttpTransfer.New('not a url')"));
}

TEST_F(HttpTransferTest, FormsSendFieldsBeforePartsAndRawBodies) {
    Run(R"(
        f = HttpTransferForm.New()
        f:AddField('a', '1')
        f:AddBinaryData('p1', 'BIN1', 'one.bin', 'application/x-one')
        f:AddField('b', 'two words')
        f:AddBinaryData('p2', 'BIN2', nil, 'text/dropped')
        f:AddBinaryData('p3', 'BIN3', 'three.txt')
    )");
    Fetch(Q(server->Url("/echo")) + ", f");
    EXPECT_EQ(Eval("t.text"), "posted");
    std::string echo = server->WaitForEcho(1);
    auto at = [&](const std::string& s) { return echo.find(s); };
    ASSERT_NE(at("multipart/form-data"), std::string::npos) << echo;
    EXPECT_LT(at("name=\\\"a\\\""), at("name=\\\"b\\\""));
    EXPECT_LT(at("name=\\\"b\\\""), at("name=\\\"p1\\\""));
    EXPECT_LT(at("name=\\\"p1\\\""), at("name=\\\"p2\\\""));
    EXPECT_LT(at("name=\\\"p2\\\""), at("name=\\\"p3\\\""));
    EXPECT_NE(at("filename=\\\"one.bin\\\"\\r\\nContent-Type: application/x-one"), std::string::npos) << echo;
    EXPECT_EQ(at("text/dropped"), std::string::npos);
    EXPECT_NE(at("filename=\\\"three.txt\\\""), std::string::npos);

    Run("g = HttpTransferForm.New() g:AddField('k', 'v w')");
    Fetch(Q(server->Url("/echo")) + ", g");
    EXPECT_EQ(server->WaitForEcho(2), "application/x-www-form-urlencoded\nk=v%20w");
    Fetch(Q(server->Url("/echo")) + ", 'raw\\0body'");
    EXPECT_EQ(server->WaitForEcho(3), "application/octet-stream\nraw\\u0000body");
    EXPECT_EQ(Eval("t.uploadProgress"), "1");
}

TEST_F(HttpTransferTest, TimeoutsAbortAndDispose) {
    Fetch(Q(server->Url("/slow/big.bin")), "t.timeout = 0.5");
    EXPECT_EQ(Eval("t.error"), "Processing the request Timed Out!");

    // A listener whose queue is full never completes the handshake.
    LegacyPeer full(/*accept=*/false);
    full.FillQueue();
    Fetch(Q("http://127.0.0.1:" + std::to_string(full.port()) + "/"), "t.ConnectTimeout = 0.3");
    EXPECT_EQ(Eval("t.error"), "Connection Timed Out!");

    Run("t = HttpTransfer.New('" + server->Url("/slow/big.bin") + "') t:Send()");
    RunFor(50ms);
    Run("t:Abort()");
    ASSERT_TRUE(RunUntil("t.isDone"));
    EXPECT_EQ(Eval("t.error"), "Request Aborted!");
    Run("t:Dispose()");
    EXPECT_EQ(Eval("t:Send()"), "nil");
    EXPECT_TRUE(Fails("return t.isDone"));
    EXPECT_TRUE(Fails("t:Reset()"));
}

TEST_F(HttpTransferTest, CertificatesAreChecked) {
    Fetch(Q(server->TlsUrl("/small.txt")));
    EXPECT_EQ(Eval("t.error"), "Request Finished with Error! ");  // the test CA is not trusted yet
    engine::TlsTrust::SetExtraCaFile(server->CaFile());
    Fetch(Q(server->TlsUrl("/small.txt")));
    EXPECT_EQ(Eval("t.error"), "nil");
    EXPECT_EQ(Eval("t.text"), "hello from nginx\n");
    for (const auto& url : {server->SelfSignedUrl("/small.txt"), server->WrongHostUrl("/small.txt")}) {
        Fetch(Q(url));
        EXPECT_EQ(Eval("t.error"), "Request Finished with Error! ") << url;
    }
    // The engine's requests with the scripts' certificate check: the trusted chain passes, the
    // self-signed one does not.
    Run("w = Engine.Networking.WebRequest.Get('" + server->TlsUrl("/small.txt") +
        "') w.certificateHandler = WebRequestCertificate.New() w:SendWebRequest()");
    ASSERT_TRUE(RunUntil("w.isDone"));
    EXPECT_EQ(Eval("w.error"), "nil");
    Run("w = Engine.Networking.WebRequest.Get('" + server->SelfSignedUrl("/small.txt") +
        "') w.certificateHandler = WebRequestCertificate.New() w:SendWebRequest()");
    ASSERT_TRUE(RunUntil("w.isDone"));
    EXPECT_NE(Eval("w.error"), "nil");
}

TEST_F(HttpTransferTest, DownloadClassesReportProgressToScripts) {
    std::string save = server->folder() + "/tmp/script/big.bin";
    Run(R"(
        progress, total, doneWith = {}, nil, nil
        r = DownloadFile.StartDownload(')" +
        server->Url("/big.bin") + "', '" + save + R"(')
        again = DownloadFile.StartDownload(')" +
        server->Url("/big.bin") + "', '" + save + R"(')
        h = r.downloadHandler
        h:RegisteReceiveTotalLengthBack(function(n) total = n end)
        h:RegisteProgressBack(function(p) progress[#progress + 1] = p end)
        bg = HallFramework.ThreadDownloadFile.New(')" +
        server->Url("/small.txt") + "', '" + server->folder() + R"(/tmp/script/small.txt',
            MessageFunc.New(function(d) doneWith = d end), MessageFunc.New(function(p) lastPercent = p end))
    )");
    EXPECT_EQ(Eval("again"), "nil");
    ASSERT_TRUE(RunUntil("r.isDone and doneWith ~= nil", 10s));
    EXPECT_EQ(Eval("r.error"), "nil");
    EXPECT_EQ(Eval("total"), std::to_string(server->bigFileBytes()));
    EXPECT_EQ(Eval("progress[#progress]"), "1");
    EXPECT_EQ(Eval("h.DownedLength"), std::to_string(server->bigFileBytes()));
    EXPECT_EQ(Eval("h.FileNameTemp"), "big.bin.temp");
    EXPECT_EQ(Eval("doneWith == bg and doneWith.error == nil and lastPercent == 100 and bg.isComplete"), "true");
    Run("DownloadFile.Dispose('" + server->Url("/big.bin") + "')");
    EXPECT_EQ(web_test::NginxServer::Md5File(save + ".temp"),
              web_test::NginxServer::Md5File(server->WwwFile("big.bin")));
}

TEST_F(HttpTransferTest, CachedArchiveDownloadsLoadOnceAndCheckTheirCrc) {
    std::filesystem::create_directories(server->folder() + "/tmp/packsrc/ui");
    std::ofstream(server->folder() + "/tmp/packsrc/ui/hello.txt") << "packed";
    hallpack::PackFolder(server->folder() + "/tmp/packsrc", server->WwwFile("pack.ab"));
    engine::CachedArchiveDownload::SetCacheFolder(server->folder() + "/cache");
    const std::string url = server->Url("/pack.ab");
    Run("a = HttpTransfer.LoadFromCacheOrDownload('" + url + "', 3)");
    ASSERT_TRUE(RunUntil("a.isDone"));
    EXPECT_EQ(Eval("a.error"), "nil");
    EXPECT_EQ(Eval("a.assetBundle:Contains('ui/hello.txt')"), "true");
    Run("a.assetBundle:Unload(true)");
    // The same version again comes from the cache: the server no longer has the file.
    std::filesystem::remove(server->WwwFile("pack.ab"));
    Run("b = HttpTransfer.LoadFromCacheOrDownload('" + url + "', 3)");
    ASSERT_TRUE(RunUntil("b.isDone"));
    EXPECT_EQ(Eval("b.error"), "nil");
    EXPECT_EQ(Eval("b.assetBundle:Contains('ui/hello.txt')"), "true");
    Run("b.assetBundle:Unload(true)");
    // A cached copy that fails the CRC given is refused and dropped.
    Run("c = HttpTransfer.LoadFromCacheOrDownload('" + url + "', 3, 12345)");
    ASSERT_TRUE(RunUntil("c.isDone"));
    EXPECT_EQ(Eval("c.error:sub(1, 12)"), "CRC Mismatch");
    EXPECT_EQ(Eval("c.assetBundle"), "nil");
    Run("d = HttpTransfer.LoadFromCacheOrDownload('" + url + "', 'abc123')");
    ASSERT_TRUE(RunUntil("d.isDone"));
    EXPECT_EQ(Eval("d.error"), "The remote server returned an error: (404).");
    engine::CachedArchiveDownload::SetCacheFolder("");
}

TEST_F(HttpTransferTest, ScriptNamesAndTheByteBuffer) {
    for (const char* gone :
         {"TALMOREX_SocketClient", "HallFramework.TALMOREX_ByteBuffer", "HallFramework.TALMOREX_ThreadDownloadFile"})
        EXPECT_EQ(Eval(gone), "nil") << gone;
    for (const char* kept :
         {"SocketClient", "HallFramework.ByteBuffer", "HallFramework.ThreadDownloadFile", "HttpTransfer",
          "HttpTransferForm", "WebRequestCertificate", "DownloadFile", "DownloadHandlerEx"})
        EXPECT_EQ(Eval("type(" + std::string(kept) + ")"), "table") << kept;
    Run(R"(
        w = HallFramework.ByteBuffer.New()
        w:WriteShort(1) w:WriteInt(2) w:WriteFloat(1.0) w:WriteString('é') w:WriteBuffer('\1\2')
        r = HallFramework.ByteBuffer.New(w:ToBytes())
        got = { r:ReadShort(), r:ReadInt(), r:ReadFloat(), r:ReadString(), r:ReadBuffer() }
        ok, err = pcall(function() return r:ReadByte() end)
    )");
    EXPECT_EQ(Eval("#w:ToBytes()"), "20");
    EXPECT_EQ(Eval("got[1] .. got[2] .. got[3] .. got[4] .. #got[5]"), "121é2");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("Unable to read beyond the end of the stream."), std::string::npos);
    EXPECT_EQ(Eval("HttpTransfer.EscapeURL('a b&c') .. ' ' .. HttpTransfer.UnEscapeURL('a+b%26c')"), "a+b%26c a b&c");
}

}  // namespace
}  // namespace net_test
