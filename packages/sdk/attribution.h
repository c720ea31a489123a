#pragma once
// Stand-ins of the two attribution SDKs. They keep what they are given in a journal and answer
// as the SDKs do: Adjust's advertising id and deferred deep link from one of its own threads,
// AppsFlyer's callbacks by name with one text to the receiving scene object.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/native_timer.h"
#include "packages/sdk/journal.h"

namespace sdk {

using Params = std::vector<std::pair<std::string, std::string>>;

struct AdjustEvent {
    std::string token;
    std::optional<std::pair<double, std::string>> revenue;  // amount, currency
    Params callbackParams;
    Params partnerParams;
    std::string transactionId;
    std::string callbackId;
};

class AdjustSdk {
public:
    static AdjustSdk& Instance();

    void setEnabled(bool enabled);
    bool isEnabled() const;
    std::string getAdid() const;
    std::string getIdfa() const;
    // Answers on a thread of the SDK's own.
    void getGoogleAdId(std::function<void(const std::string&)> onAnswer);
    void setDeviceToken(const std::string& token);
    void trackEvent(const AdjustEvent& event);
    void addSessionCallbackParameter(const std::string& key, const std::string& value);
    void removeSessionCallbackParameter(const std::string& key);
    void resetSessionCallbackParameters();
    void addSessionPartnerParameter(const std::string& key, const std::string& value);
    void removeSessionPartnerParameter(const std::string& key);
    void resetSessionPartnerParameters();
    void appWillOpenUrl(const std::string& url);
    void setDeferredDeeplinkHandler(std::function<void(const std::optional<std::string>&)> handler);

    // What a test or a desktop run makes the SDK say.
    std::string adid = "desktop-adid";
    std::string idfa;
    std::string googleAdId = "00000000-0000-0000-0000-000000000000";
    // Delivers a deferred deep link the way the SDK does, from its own thread (waited for).
    void SendDeferredDeeplink(const std::optional<std::string>& link);

    Params sessionCallbackParameters() const;
    Params sessionPartnerParameters() const;
    Journal journal;
    void ResetForTests();

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    Params sessionCallback_;
    Params sessionPartner_;
    std::function<void(const std::optional<std::string>&)> deferredHandler_;
    std::unique_ptr<engine::NativeTimer> worker_;  // the SDK's own thread
};

struct DeepLinkResult {
    enum class Status { Found, NotFound, Error };
    Status status = Status::NotFound;
    bool deferred = false;
    std::map<std::string, std::string> params;
};

class AppsFlyerSdk {
public:
    static AppsFlyerSdk& Instance();

    void setIsDebug(bool debug);
    // conversionReceiver: the scene object that gets the conversion callbacks; empty for none.
    void initSDK(const std::string& devKey, const std::string& appId, const std::string& conversionReceiver);
    void startSDK();
    void sendEvent(const std::string& name, const std::map<std::string, std::optional<std::string>>& values);
    void setCurrencyCode(const std::string& code);
    void setCustomerUserId(const std::string& id);
    std::string getAppsFlyerId() const;
    void updateServerUninstallToken(const std::string& token);
    void setAppInviteOneLinkID(const std::string& id);
    // The answer goes to `receiver` as onInviteLinkGenerated or onInviteLinkGeneratedFailure.
    void generateUserInviteLink(const std::map<std::string, std::optional<std::string>>& params,
                                const std::string& receiver);
    // The SDK's events: request and in-app responses (status codes) and deep links.
    std::function<void(int status)> onRequestResponse;
    std::function<void(int status)> onInAppResponse;
    std::function<void(const DeepLinkResult&)> onDeepLink;
    // The SDK's debug log.
    void AFLog(const std::string& tag, const std::string& message);

    std::string appsFlyerId = "desktop-appsflyer-id";
    // When set, invite links fail with this error.
    std::optional<std::string> inviteLinkError;
    bool debug() const { return debug_; }
    Journal journal;
    void ResetForTests();

private:
    bool debug_ = false;
    std::string oneLinkId_;
};

}  // namespace sdk
