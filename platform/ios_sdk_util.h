#pragma once
// The scripts' facade of the iOS native layer. Off iOS the getters answer "" without touching
// the bridge, and the requests reach no native code (they still need the bridge component).
#include <string>

#include "binding/handles.h"

namespace hall {

class IOSSDKUtil {
public:
    static lua::Function SignInCb;

    static std::string GetUUID();
    static std::string GetIDFA();
    static std::string GetSystemVersion();
    static std::string GetAppVersion();
    // Keeps `callback` for the answer, then asks for the native sign-in.
    static void SignIn(lua::Function callback);
    // Passes the native sign-in answer to SignInCb while it is alive.
    static void SignInCallBack(const std::string& json);
    static void PlayerBuyProduct(const std::string& id, const std::string& gameOrder);
    static void PlayerResumeProduct(const std::string& id);
    static void PlayerQueryInventory();

    static void ResetForTests();
};

}  // namespace hall
