#pragma once
// Stand-ins of the Facebook SDK and of the native share sheet. Results come back on the main
// thread, a frame later, as the real ones deliver them; tests set what the next result is.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "packages/sdk/journal.h"

namespace sdk {

struct FacebookResult {
    std::string error;
    bool cancelled = false;
    std::string rawResult;
    std::string targetUrl;  // app-link results
};
using FacebookCallback = std::function<void(const std::optional<FacebookResult>&)>;

struct AccessToken {
    std::string userId;
    std::string tokenString;
};

class FacebookSdk {
public:
    static FacebookSdk& Instance();

    void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity);
    bool isInitialized() const { return initialized_; }
    bool isLoggedIn() const { return loggedIn_; }
    std::optional<AccessToken> currentAccessToken() const { return token_; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions, FacebookCallback cb);
    void logInWithPublishPermissions(const std::vector<std::string>& permissions, FacebookCallback cb);
    void logOut();
    void logAppEvent(const std::string& name, std::optional<float> valueToSum, const std::string& parametersJson);
    void logPurchase(float amount, const std::string& currency, const std::string& parametersJson);
    void appRequest(const std::string& message, int actionType, const std::string& objectId,
                    const std::vector<std::string>& to, const std::string& data, const std::string& title,
                    FacebookCallback cb);
    void feedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                   const std::string& linkCaption, const std::string& linkDescription, const std::string& picture,
                   const std::string& mediaSource, FacebookCallback cb);
    void shareLink(const std::string& contentURL, const std::string& contentTitle,
                   const std::string& contentDescription, const std::string& photoURL, FacebookCallback cb);
    void getAppLink(FacebookCallback cb);
    void fetchDeferredAppLink(FacebookCallback cb);
    void setShareDialogModeNative();

    // What a test makes the SDK answer: the next request's result (none: no result object),
    // whether init succeeds, the logged-in user, and the deferred app link.
    std::optional<FacebookResult> nextResult = FacebookResult{};
    bool initSucceeds = true;
    void SetLoggedIn(std::optional<AccessToken> token);
    std::string deferredAppLink;
    bool shareDialogNative() const { return shareDialogNative_; }
    Journal journal;
    void ResetForTests();

private:
    void Answer(FacebookCallback cb);
    bool initialized_ = false;
    bool loggedIn_ = false;
    bool shareDialogNative_ = false;
    std::optional<AccessToken> token_;
};

struct ShareTarget {
    std::string packageName;
    std::string className;
};
struct ShareRequest {
    std::optional<std::string> title;
    std::string text;
    std::vector<std::string> files;  // paths
    std::vector<ShareTarget> targets;
};
enum class ShareOutcome { Unknown = 0, Shared = 1, NotShared = 2 };

class ShareSheet {
public:
    static ShareSheet& Instance();
    // Opens the sheet; the outcome and the chosen app come back on the main thread.
    void Share(const ShareRequest& request, std::function<void(ShareOutcome, const std::string& app)> onOutcome);

    ShareOutcome nextOutcome = ShareOutcome::Shared;
    std::string nextApp = "com.example.chat";
    std::vector<ShareRequest> requests;
    void ResetForTests();
};

}  // namespace sdk
