#include "platform/pay_management.h"

#include "binding/call.h"
#include "scripting/notification_hubs.h"

namespace hall {

lua::Function PayManagement::mIOSPayResult;
lua::Function PayManagement::mPayCallback;

void PayManagement::OnPayResponse(const std::string& responseMsg) {
    if (TALMOREX_NotificationToLua::OnGooglePlayPayCallback)
        TALMOREX_NotificationToLua::OnGooglePlayPayCallback(responseMsg);
}

void PayManagement::OnConsumeResponse(const std::string& responseMsg) {
    if (TALMOREX_NotificationToLua::OnGooglePlayConsumeCallback)
        TALMOREX_NotificationToLua::OnGooglePlayConsumeCallback(responseMsg);
}

void PayManagement::SetIOSPayResult(lua::Function callback) { mIOSPayResult = std::move(callback); }

void PayManagement::OnIOSPayResult(const std::string& res, const std::string& state) {
    if (mIOSPayResult.IsAlive()) mIOSPayResult.Call(res, state);
}

void PayManagement::SetPayCallback(lua::Function callback) { mPayCallback = std::move(callback); }

void PayManagement::ResetForTests() {
    mIOSPayResult = lua::Function();
    mPayCallback = lua::Function();
}

}  // namespace hall
