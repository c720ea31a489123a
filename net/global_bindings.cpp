#include "net/global_bindings.h"

#include "binding/any_stack.h"
#include "binding/lua.h"
#include "net/http_transfer.h"
#include "net/socket_client.h"
#include "packages/httpws/lua/script_classes.h"

namespace hall {

void RegisterSocketClient(lua::State& s) {
    using C = TALMOREX_SocketClient;
    using Ptr = std::shared_ptr<C>;
    // "Socket" messages carry the client as their first value.
    lua::AddAnyPusher(&lua::PushAnyAs<Ptr>);
    lua::ClassBuilder<C>(s, "TALMOREX_SocketClient")
        .staticFunc("New", [] { return C::New(); })
        .staticFunc("GetSocketClient", [] { return C::GetSocketClient(); })
        .staticFunc("SetSocketClient", [](Ptr client) { C::SetSocketClient(std::move(client)); })
        .func("Connect", [](C& c, const std::string& addr, int port) { c.Connect(addr, port); })
        .func("ReConnect", [](C& c) { c.ReConnect(); })
        .func("Close", [](C& c) { c.Close(); })
        .func("Send",
              [](C& c, std::uint16_t cmd, const lua::Bytes& msg, std::uint8_t target) { c.Send(cmd, msg, target); })
        .func("Send", [](C& c, std::uint16_t cmd, const lua::Bytes& msg, std::uint8_t target,
                         std::int32_t server) { c.Send(cmd, msg, target, server); })
        .func("SendVoice", [](C& c, std::uint16_t cmd, const lua::Bytes& msg,
                              std::uint8_t target) { c.SendVoice(cmd, msg, target); })
        .func("SendVoice", [](C& c, std::uint16_t cmd, const lua::Bytes& msg, std::uint8_t target,
                              std::int32_t server) { c.SendVoice(cmd, msg, target, server); })
        .prop(
            "iSocketAddress", [](C& c) { return c.iSocketAddress; },
            [](C& c, std::string v) { c.iSocketAddress = std::move(v); })
        .prop(
            "iSocketPort", [](C& c) { return c.iSocketPort; }, [](C& c, int v) { c.iSocketPort = v; })
        .prop(
            "ConnectionStatus", [](C& c) { return c.ConnectionStatus.load(); },
            [](C& c, int v) { c.ConnectionStatus = v; });
}

void RegisterHttpTransfer(lua::State& s) {
    using F = HttpTransferForm;
    lua::ClassBuilder<F>(s, "HttpTransferForm")
        .ctor<>()
        .func("AddField", [](F& f, std::string n, std::string v) { f.AddField(std::move(n), std::move(v)); })
        .func("AddField", [](F& f, std::string n, std::string v,
                             std::string e) { f.AddField(std::move(n), std::move(v), std::move(e)); })
        .func("AddBinaryData", [](F& f, std::string n, lua::Bytes c) { f.AddBinaryData(std::move(n), std::move(c)); })
        .func("AddBinaryData",
              [](F& f, std::string n, lua::Bytes c, std::optional<std::string> file) {
                  f.AddBinaryData(std::move(n), std::move(c), std::move(file));
              })
        .func("AddBinaryData",
              [](F& f, std::string n, lua::Bytes c, std::optional<std::string> file, std::optional<std::string> type) {
                  f.AddBinaryData(std::move(n), std::move(c), std::move(file), std::move(type));
              })
        .func("SetForm", [](F& f, std::shared_ptr<httpws::HTTPRequest> r) { f.SetForm(r.get()); });

    using T = HttpTransfer;
    lua::ClassBuilder<T>(s, "HttpTransfer")
        .staticFunc("New", [](std::string url) { return std::make_shared<T>(url); })
        .staticFunc("New",
                    [](std::string url, F* form) {
                        if (!form) return std::make_shared<T>(url);
                        return std::make_shared<T>(url, *form);
                    })
        .staticFunc("New", [](std::string url, lua::Bytes body) { return std::make_shared<T>(url, body); })
        .setOnly("ConnectTimeout", [](T& t, double v) { t.set_ConnectTimeout(v); })
        .setOnly("timeout", [](T& t, double v) { t.set_timeout(v); })
        .setOnly("Callback",
                 [](T& t, httpws::script::OnRequestFinishedDelegate d) {
                     if (!d) return t.set_Callback(nullptr);
                     t.set_Callback([d](httpws::HTTPRequest& r, httpws::HTTPResponse*) {
                         d(r.shared_from_this(), r.SharedResponse());
                     });
                 })
        .prop("isDone", [](T& t) { return t.isDone(); })
        .prop("error", [](T& t) { return t.error(); })
        .prop("bytes", [](T& t) { return t.bytes(); })
        .prop("text", [](T& t) { return t.text(); })
        .prop("texture", [](T& t) { return t.texture(); })
        .prop("bytesDownloaded", [](T& t) { return t.bytesDownloaded(); })
        .prop("progress", [](T& t) { return t.progress(); })
        .prop("uploadProgress", [](T& t) { return t.uploadProgress(); })
        .prop("keepWaiting", [](T& t) { return t.keepWaiting(); })
        .prop("Current", [](T&) { return nullptr; })
        .func("MoveNext", [](T& t) { return t.MoveNext(); })
        .func("Reset", [](T& t) { t.Reset(); })
        .func("Send", [](T& t) { return t.Send(); })
        .func("Abort", [](T& t) { t.Abort(); })
        .func("Dispose", [](T& t) { t.Dispose(); })
        .staticFunc("EscapeURL", [](std::string v) { return T::EscapeURL(v); })
        .staticFunc("EscapeURL", [](std::string v, std::string e) { return T::EscapeURL(v, e); })
        .staticFunc("UnEscapeURL", [](std::string v) { return T::UnEscapeURL(v); })
        .staticFunc("UnEscapeURL", [](std::string v, std::string e) { return T::UnEscapeURL(v, e); })
        .staticFunc("LoadFromCacheOrDownload",
                    [](std::string url, int version) { return T::LoadFromCacheOrDownload(url, version); })
        .staticFunc("LoadFromCacheOrDownload",
                    [](std::string url, int version, std::uint32_t crc) {
                        return T::LoadFromCacheOrDownload(url, version, crc);
                    })
        .staticFunc("LoadFromCacheOrDownload",
                    [](std::string url, std::string hash) { return T::LoadFromCacheOrDownload(url, hash); })
        .staticFunc("LoadFromCacheOrDownload", [](std::string url, std::string hash, std::uint32_t crc) {
            return T::LoadFromCacheOrDownload(url, hash, crc);
        });

    lua::ClassBuilder<WebRequestCertificate>(s, "WebRequestCertificate")
        .base<engine::CertificateHandler>()
        .ctor<>()
        .func("ValidateCertificate",
              [](WebRequestCertificate& c, lua::Bytes der) { return c.ValidateCertificate(der); });
}

}  // namespace hall
