/*
 * Records Facebook calls and share requests, then posts the preset answers to the main thread.
 * Most Facebook requests go through Answer, while init and the deferred app link post their own
 * callbacks. Nothing here takes a lock apart from the journal, so the remaining state relies on
 * callers staying on one thread.
 */
#include "packages/sdk/social.h"

#include "engine/core/main_thread.h"

namespace sdk {
namespace {

std::string Joined(const std::vector<std::string>& values) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : ",") + v;
    return out;
}

}  // namespace

FacebookSdk& FacebookSdk::Instance() {
    static FacebookSdk sdk;
    return sdk;
}

// Copies nextResult when the request is made, so a test must set it before the call. The value is
// not used up: later requests get the same one until it changes. An empty callback is skipped.
void FacebookSdk::Answer(FacebookCallback cb) {
    engine::MainThread::Post([cb = std::move(cb), result = nextResult] {
        if (cb) cb(result);
    });
}

void FacebookSdk::init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    journal.Add("init");
    engine::MainThread::Post([this, onInitComplete = std::move(onInitComplete)] {
        // Read when the posted call runs, unlike nextResult, so initSucceeds can still change
        // after init returns.
        initialized_ = initSucceeds;
        // Runs after a failed init too, so the callback has to check isInitialized.
        if (onInitComplete) onInitComplete();
    });
}

void FacebookSdk::logInWithReadPermissions(const std::vector<std::string>& permissions, FacebookCallback cb) {
    journal.Add("logInWithReadPermissions", {Joined(permissions)});
    // A successful answer does not log the user in; a test does that through SetLoggedIn.
    Answer(std::move(cb));
}
void FacebookSdk::logInWithPublishPermissions(const std::vector<std::string>& permissions, FacebookCallback cb) {
    journal.Add("logInWithPublishPermissions", {Joined(permissions)});
    Answer(std::move(cb));
}
void FacebookSdk::logOut() {
    journal.Add("logOut");
    // Takes effect at once, with no posted callback.
    SetLoggedIn(std::nullopt);
}
void FacebookSdk::logAppEvent(const std::string& name, std::optional<float> valueToSum,
                              const std::string& parametersJson) {
    // A missing value becomes an empty string, distinct from zero, which reads "0.000000".
    journal.Add("logAppEvent", {name, valueToSum ? std::to_string(*valueToSum) : "", parametersJson});
}
void FacebookSdk::logPurchase(float amount, const std::string& currency, const std::string& parametersJson) {
    journal.Add("logPurchase", {std::to_string(amount), currency, parametersJson});
}
void FacebookSdk::appRequest(const std::string& message, int actionType, const std::string& objectId,
                             const std::vector<std::string>& to, const std::string& data, const std::string& title,
                             FacebookCallback cb) {
    journal.Add("appRequest", {message, std::to_string(actionType), objectId, Joined(to), data, title});
    Answer(std::move(cb));
}
void FacebookSdk::feedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                            const std::string& linkCaption, const std::string& linkDescription,
                            const std::string& picture, const std::string& mediaSource, FacebookCallback cb) {
    journal.Add("feedShare", {toId, link, linkName, linkCaption, linkDescription, picture, mediaSource});
    Answer(std::move(cb));
}
void FacebookSdk::shareLink(const std::string& contentURL, const std::string& contentTitle,
                            const std::string& contentDescription, const std::string& photoURL, FacebookCallback cb) {
    journal.Add("shareLink", {contentURL, contentTitle, contentDescription, photoURL});
    Answer(std::move(cb));
}
void FacebookSdk::getAppLink(FacebookCallback cb) {
    journal.Add("getAppLink");
    Answer(std::move(cb));
}
// Bypasses Answer, so nextResult has no influence here. With no link set the callback still gets a
// result object, whose targetUrl is empty.
void FacebookSdk::fetchDeferredAppLink(FacebookCallback cb) {
    journal.Add("fetchDeferredAppLink");
    engine::MainThread::Post([cb = std::move(cb), link = deferredAppLink] {
        FacebookResult r;
        r.targetUrl = link;
        if (cb) cb(r);
    });
}
void FacebookSdk::setShareDialogModeNative() {
    journal.Add("setShareDialogModeNative");
    shareDialogNative_ = true;
}

// Sets the flag and the token together, so that isLoggedIn is true exactly when currentAccessToken
// has a value.
void FacebookSdk::SetLoggedIn(std::optional<AccessToken> token) {
    loggedIn_ = token.has_value();
    token_ = std::move(token);
}

// Posted callbacks are not withdrawn. Let them run before the reset, since a pending init would
// set initialized_ again.
void FacebookSdk::ResetForTests() {
    nextResult = FacebookResult{};
    initSucceeds = true;
    initialized_ = loggedIn_ = shareDialogNative_ = false;
    token_.reset();
    deferredAppLink.clear();
    journal.Clear();
}

ShareSheet& ShareSheet::Instance() {
    static ShareSheet sheet;
    return sheet;
}

// Requests are kept whole in a public list instead of a journal. Outcome and app are copied at the
// call, so set both beforehand.
void ShareSheet::Share(const ShareRequest& request, std::function<void(ShareOutcome, const std::string&)> onOutcome) {
    requests.push_back(request);
    engine::MainThread::Post([onOutcome = std::move(onOutcome), outcome = nextOutcome, app = nextApp] {
        if (onOutcome) onOutcome(outcome, app);
    });
}

void ShareSheet::ResetForTests() {
    nextOutcome = ShareOutcome::Shared;
    nextApp = "com.example.chat";
    requests.clear();
}

}  // namespace sdk
