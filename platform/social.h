#pragma once
// Social login and sharing for the scripts: FacebookUtil over the Facebook SDK, whose results
// go back to the script function of their kind, and ShareSheetUtil over the native share sheet.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/handles.h"
#include "packages/sdk/social.h"

namespace engine {
class Texture2D;
}

namespace hall {

class FacebookUtil {
public:
    enum ERROR { SUCCESS = 0, FAILED = 1, CANCEL = 2 };

    static lua::Function initCB;
    static lua::Function loginCB;
    static lua::Function apprequestCB;
    static lua::Function shareCB;
    static lua::Function getApplinkCB;
    static std::string defferedLink;

    static void Init(lua::Function cb);
    static void LogIn(const std::vector<std::string>& permissions, lua::Function cb);
    static void LogInForPublish(const std::vector<std::string>& permissions, lua::Function cb);
    static void LogOut();
    static void LogAppEvent(const std::string& appEventName, const std::string& eventValues);
    static void LogPurchase(float amount, const std::string& currency, const std::string& eventValues);
    static void AppRequest(const std::string& message, int actionType, const std::string& objectId,
                           const std::vector<std::string>& to, const std::string& data, const std::string& title,
                           lua::Function cb);
    // link and picture must be absolute URIs; otherwise the call fails before any request.
    static void FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                          const std::string& linkCaption, const std::string& linkDescription,
                          const std::string& picture, const std::string& mediaSource, lua::Function cb);
    static void ShareLink(const std::string& contentURL, const std::string& contentTitle,
                          const std::string& contentDescription, const std::string& photoURL, lua::Function cb);
    static void GetAppLink(lua::Function cb);
    static std::string GetDefferedLink() { return defferedLink; }
    static void SetDefferedLink(const std::string& link) { defferedLink = link; }

    // The result handler's rules: (code, message, data) for a result of the SDK.
    static void Report(const lua::Function& cb, const std::optional<sdk::FacebookResult>& result);
    static void ResetForTests();
};

class ShareSheetUtil {
public:
    static void ShareText(const std::string& jsonStr, lua::Function callback);
    // The picture is written as a PNG file under the temporary folder and shared as that file.
    static void ShareTexture(engine::Texture2D* texture, const std::string& jsonStr, lua::Function callback);
};

}  // namespace hall
