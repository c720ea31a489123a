#include "net/global_bindings.h"

#include "binding/any_stack.h"
#include "binding/lua.h"
#include "net/socket_client.h"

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
        .func("Send", [](C& c, std::uint16_t cmd, const lua::Bytes& msg, std::uint8_t target) { c.Send(cmd, msg, target); })
        .func("Send", [](C& c, std::uint16_t cmd, const lua::Bytes& msg, std::uint8_t target, std::int32_t server) {
            c.Send(cmd, msg, target, server);
        })
        .func("SendVoice", [](C& c, std::uint16_t cmd, const lua::Bytes& msg, std::uint8_t target) { c.SendVoice(cmd, msg, target); })
        .func("SendVoice", [](C& c, std::uint16_t cmd, const lua::Bytes& msg, std::uint8_t target, std::int32_t server) {
            c.SendVoice(cmd, msg, target, server);
        })
        .prop("iSocketAddress", [](C& c) { return c.iSocketAddress; }, [](C& c, std::string v) { c.iSocketAddress = std::move(v); })
        .prop("iSocketPort", [](C& c) { return c.iSocketPort; }, [](C& c, int v) { c.iSocketPort = v; })
        .prop("ConnectionStatus", [](C& c) { return c.ConnectionStatus.load(); }, [](C& c, int v) { c.ConnectionStatus = v; });
}

}  // namespace hall
