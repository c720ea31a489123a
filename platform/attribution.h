#pragma once
// The two attribution services for the scripts: AdjustUtil and AppsFlyerUtil, static facades
// over the SDKs, and the SDKs' start-up components with the capture of deep links, deep-link
// parameters, conversion data and invite links. Parameter sets from scripts are JSON object
// texts; a text that is no JSON object fails the call and nothing is sent.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "binding/handles.h"
#include "engine/core/component.h"
#include "packages/sdk/attribution.h"

namespace hall {

// The Adjust start-up component. The URL that launched the application, and every deep link
// that activates it later, go through its open-URL path; links that fail DeepLinkProblem are
// logged and dropped.
class Adjust : public engine::Behaviour {
public:
    static std::string deepLinkUrl;

    void Awake() override;
    void OnDestroy() override;
    static void AppWillOpenUrl(const std::string& url);
    static void DeferredDeeplinkCallback(const std::optional<std::string>& link);
    // Take: the link, then the empty text until the next one.
    static std::string GetDeepLinkUrl();
    static void ResetForTests();
};

class AdjustUtil {
public:
    static bool IsEnable();
    static void set_IsEnable(bool enabled);
    static std::string GetDeepLink();
    static std::string GetAdid();
    static std::string GetIdfa();
    // The answer comes back on the main thread through the job pump.
    static void GetGoogleAdId(lua::Function callback);
    static void SetDeviceToken(const std::string& token);
    static void TrackEvent(const std::string& eventName, const std::optional<std::string>& revenue,
                           const std::optional<std::string>& cbParam, const std::optional<std::string>& partnerParam,
                           const std::optional<std::string>& transactionId,
                           const std::optional<std::string>& callbackId);
    static void AddSessionCallbackParameter(const std::string& jsonStr);
    // The members' values name the parameters to remove.
    static void RemoveSessionCallbackParameter(const std::string& jsonStr);
    static void ResetSessionCallbackParameters();
    static void AddSessionPartnerParameter(const std::string& jsonStr);
    static void RemoveSessionPartnerParameter(const std::string& jsonStr);
    static void ResetSessionPartnerParameters();
};

using TextMap = std::map<std::string, std::optional<std::string>>;

class AppsFlyerObjectScript : public engine::Behaviour {
public:
    using LinkHandler = std::function<void(int errCode, const std::string& link)>;

    static std::optional<std::string> deepLinkUrl;
    static LinkHandler generateLinkHandle;
    static std::optional<std::map<std::string, std::string>> deepLinkParamsDictionary;
    static std::optional<std::map<std::string, std::string>> conversionDataDictionary;
    static engine::Ref<AppsFlyerObjectScript> Instance;

    // Scene-set; the dev key is a credential and never reaches the log.
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = true;

    void Start() override;
    void onConversionDataSuccess(const std::string& text);
    void onConversionDataFail(const std::string& text);
    void onAppOpenAttribution(const std::string& text);
    void onAppOpenAttributionFailure(const std::string& text);
    void OnDeepLink(const sdk::DeepLinkResult& result);
    static void GenerateAppsFlyerLink(const TextMap& params, LinkHandler handler);
    void onInviteLinkGenerated(const std::string& link);
    void onInviteLinkGeneratedFailure(const std::string& error);
    void onOpenStoreLinkGenerated(const std::string& link);
    static std::string GetAFDeepLinkUrl();
    static std::string GetDeepLinkParamsJson();
    static std::string GetConversionDataJson();
    static void ResetForTests();
};

class AppsFlyerUtil {
public:
    static lua::Function generateLinkHandle;

    static std::string GetDeepLinkUrl();
    static void TrackRichEvent(const std::string& eventName, const std::string& eventValues);
    static void SetCurrencyCode(const std::string& currencyCode);
    static void SetCustomerUserID(const std::string& customerUserID);
    static std::string GetAppsFlyerId();
    static void UpdateServerUninstallToken(const std::string& token);
    static void SetAppInviteOneLinkID(const std::string& oneLinkId);
    static void GenerateAppsFlyerLink(const std::string& jsonStr, lua::Function linkHandle);
    static std::string GetDeepLinkParamsJson();
    static std::string GetConversionDataJson();
    static void ResetForTests();
};

// Scene data names the two start-up components.
void RegisterAttributionTypes();

}  // namespace hall
