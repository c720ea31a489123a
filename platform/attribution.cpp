#include "platform/attribution.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "binding/call.h"
#include "binding/shared_function.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/variant.h"
#include "net/ui_loop.h"
#include "platform/deep_link.h"
#include "platform/text_messages.h"

namespace hall {

using Json = nlohmann::ordered_json;

namespace {

Json ObjectOf(const std::string& text, const char* what) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::invalid_argument(std::string(what) + ": no JSON object");
    return j;
}

// A JSON value as text: a text as itself, anything else as JSON writes it (5, true).
std::string TextForm(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

sdk::Params ParamsOf(const std::string& text, const char* what) {
    sdk::Params out;
    const Json object = ObjectOf(text, what);
    for (const auto& [k, v] : object.items()) out.emplace_back(k, TextForm(v));
    return out;
}

// Texts stay texts; other values are kept as names without a value.
TextMap TextMapOf(const std::string& text, const char* what) {
    TextMap out;
    const Json object = ObjectOf(text, what);
    for (const auto& [k, v] : object.items())
        out[k] = v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
    return out;
}

std::map<std::string, std::string> MapOf(const Json& object) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : object.items()) out[k] = TextForm(v);
    return out;
}

std::string JsonOf(const std::optional<std::map<std::string, std::string>>& map) {
    if (!map) return "";
    try {
        Json j = Json::object();
        for (const auto& [k, v] : *map) j[k] = v;
        return j.dump();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return "";
    }
}

auto& AdjustSdk() { return sdk::AdjustSdk::Instance(); }
auto& AppsFlyerSdk() { return sdk::AppsFlyerSdk::Instance(); }

std::uint64_t g_deepLinkHandler = 0;

}  // namespace

// --- Adjust ---

std::string Adjust::deepLinkUrl;

void Adjust::Awake() {
    AdjustSdk().setDeferredDeeplinkHandler(
        [](const std::optional<std::string>& link) { DeferredDeeplinkCallback(link); });
    if (!engine::Application::absoluteURL().empty()) AppWillOpenUrl(engine::Application::absoluteURL());
    if (!g_deepLinkHandler)
        g_deepLinkHandler =
            engine::Application::AddDeepLinkActivatedHandler([](const std::string& url) { AppWillOpenUrl(url); });
}

void Adjust::OnDestroy() {
    engine::Application::RemoveDeepLinkActivatedHandler(g_deepLinkHandler);
    g_deepLinkHandler = 0;
}

void Adjust::AppWillOpenUrl(const std::string& url) {
    if (const auto problem = DeepLinkProblem(url)) {
        engine::Debug::LogWarning("deep link refused (" + *problem + ")");
        return;
    }
    engine::Debug::Log("appWillOpenUrl:" + url);
    deepLinkUrl = url;
    AdjustSdk().appWillOpenUrl(url);
}

void Adjust::DeferredDeeplinkCallback(const std::optional<std::string>& link) {
    if (!link) return;
    if (const auto problem = DeepLinkProblem(*link)) {
        engine::Debug::LogWarning("deferred deep link refused (" + *problem + ")");
        return;
    }
    deepLinkUrl = *link;
    engine::Debug::Log("DeferredDeeplinkCallback deepLinkUrl:" + *link);
}

std::string Adjust::GetDeepLinkUrl() { return std::exchange(deepLinkUrl, std::string()); }

void Adjust::ResetForTests() {
    deepLinkUrl.clear();
    engine::Application::RemoveDeepLinkActivatedHandler(g_deepLinkHandler);
    g_deepLinkHandler = 0;
}

bool AdjustUtil::IsEnable() { return AdjustSdk().isEnabled(); }
void AdjustUtil::set_IsEnable(bool enabled) { AdjustSdk().setEnabled(enabled); }
std::string AdjustUtil::GetDeepLink() { return Adjust::GetDeepLinkUrl(); }
std::string AdjustUtil::GetAdid() { return AdjustSdk().getAdid(); }
std::string AdjustUtil::GetIdfa() { return AdjustSdk().getIdfa(); }

void AdjustUtil::GetGoogleAdId(lua::Function callback) {
    // The answer comes on the SDK's thread, which must not copy or drop the script's handle.
    auto shared = lua::ShareAcrossThreads(std::move(callback));
    AdjustSdk().getGoogleAdId([shared](const std::string& id) {
        try {
            IO::UiLoop::PerformOnIns([shared, id] {
                if (shared && shared->IsAlive()) shared->Call(id);
            });
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("AdjustUtil.GetGoogleAdId callback error: ") + e.what());
        }
    });
}

void AdjustUtil::SetDeviceToken(const std::string& token) { AdjustSdk().setDeviceToken(token); }

void AdjustUtil::TrackEvent(const std::string& eventName, const std::optional<std::string>& revenue,
                            const std::optional<std::string>& cbParam, const std::optional<std::string>& partnerParam,
                            const std::optional<std::string>& transactionId,
                            const std::optional<std::string>& callbackId) {
    sdk::AdjustEvent event;
    event.token = eventName;
    if (revenue) {
        const Json r = ObjectOf(*revenue, "TrackEvent revenue");
        const std::string amount = r.contains("amount") ? TextForm(r["amount"]) : "";
        std::size_t used = 0;
        double value = 0;
        try {
            value = std::stod(amount, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != amount.size()) throw std::invalid_argument("TrackEvent revenue: no numeric amount");
        event.revenue = std::make_pair(value, r.contains("currency") ? TextForm(r["currency"]) : "");
    }
    if (cbParam) event.callbackParams = ParamsOf(*cbParam, "TrackEvent cbParam");
    if (partnerParam) event.partnerParams = ParamsOf(*partnerParam, "TrackEvent partnerParam");
    if (transactionId) event.transactionId = *transactionId;
    if (callbackId) event.callbackId = *callbackId;
    AdjustSdk().trackEvent(event);
}

void AdjustUtil::AddSessionCallbackParameter(const std::string& jsonStr) {
    for (const auto& [k, v] : ParamsOf(jsonStr, "AddSessionCallbackParameter"))
        AdjustSdk().addSessionCallbackParameter(k, v);
}
void AdjustUtil::RemoveSessionCallbackParameter(const std::string& jsonStr) {
    for (const auto& [k, v] : ParamsOf(jsonStr, "RemoveSessionCallbackParameter"))
        AdjustSdk().removeSessionCallbackParameter(v);
}
void AdjustUtil::ResetSessionCallbackParameters() { AdjustSdk().resetSessionCallbackParameters(); }
void AdjustUtil::AddSessionPartnerParameter(const std::string& jsonStr) {
    for (const auto& [k, v] : ParamsOf(jsonStr, "AddSessionPartnerParameter"))
        AdjustSdk().addSessionPartnerParameter(k, v);
}
void AdjustUtil::RemoveSessionPartnerParameter(const std::string& jsonStr) {
    for (const auto& [k, v] : ParamsOf(jsonStr, "RemoveSessionPartnerParameter"))
        AdjustSdk().removeSessionPartnerParameter(v);
}
void AdjustUtil::ResetSessionPartnerParameters() { AdjustSdk().resetSessionPartnerParameters(); }

// --- AppsFlyer ---

std::optional<std::string> AppsFlyerObjectScript::deepLinkUrl = std::string();
AppsFlyerObjectScript::LinkHandler AppsFlyerObjectScript::generateLinkHandle;
std::optional<std::map<std::string, std::string>> AppsFlyerObjectScript::deepLinkParamsDictionary;
std::optional<std::map<std::string, std::string>> AppsFlyerObjectScript::conversionDataDictionary;
engine::Ref<AppsFlyerObjectScript> AppsFlyerObjectScript::Instance;

namespace {

// "link" as a text takes the place of the captured link (a refused one leaves it); any other
// value clears it.
void TakeLink(const Json& data) {
    if (!data.contains("link")) return;
    const Json& link = data["link"];
    if (!link.is_string()) {
        AppsFlyerObjectScript::deepLinkUrl.reset();
        return;
    }
    if (const auto problem = DeepLinkProblem(link.get<std::string>())) {
        engine::Debug::LogWarning("AppsFlyer deep link refused (" + *problem + ")");
        return;
    }
    AppsFlyerObjectScript::deepLinkUrl = link.get<std::string>();
}

}  // namespace

void AppsFlyerObjectScript::Start() {
    auto& af = AppsFlyerSdk();
    af.onRequestResponse = [](int status) {
        AppsFlyerSdk().AFLog("AppsFlyerOnRequestResponse", " status code " + std::to_string(status));
    };
    af.onInAppResponse = [](int status) {
        AppsFlyerSdk().AFLog("OnInAppResponse", " status code " + std::to_string(status));
    };
    af.setIsDebug(isDebug);
    af.initSDK(devKey, appID, getConversionData && gameObject() ? gameObject()->name() : std::string());
    engine::Ref<AppsFlyerObjectScript> self(this);
    af.onDeepLink = [self](const sdk::DeepLinkResult& r) {
        if (auto* me = self.get()) me->OnDeepLink(r);
    };
    af.startSDK();
    Instance = self;
}

void AppsFlyerObjectScript::onConversionDataSuccess(const std::string& text) {
    AppsFlyerSdk().AFLog("didReceiveConversionData", text);
    const Json data = ObjectOf(text, "onConversionDataSuccess");
    conversionDataDictionary = MapOf(data);
    TakeLink(data);
    engine::Debug::Log("AppsFlyer onConversionDataSuccess deepLinkUrl:-------: " + deepLinkUrl.value_or(""));
}

void AppsFlyerObjectScript::onConversionDataFail(const std::string& text) {
    AppsFlyerSdk().AFLog("didReceiveConversionDataWithError", text);
}

void AppsFlyerObjectScript::onAppOpenAttribution(const std::string& text) {
    AppsFlyerSdk().AFLog("onAppOpenAttribution", text);
    TakeLink(ObjectOf(text, "onAppOpenAttribution"));
    engine::Debug::Log("AppsFlyer onAppOpenAttribution deepLinkUrl:-------: " + deepLinkUrl.value_or(""));
}

void AppsFlyerObjectScript::onAppOpenAttributionFailure(const std::string& text) {
    AppsFlyerSdk().AFLog("onAppOpenAttributionFailure", text);
}

void AppsFlyerObjectScript::OnDeepLink(const sdk::DeepLinkResult& r) {
    using Status = sdk::DeepLinkResult::Status;
    switch (r.status) {
        case Status::Found:
            AppsFlyerSdk().AFLog("OnDeepLink",
                                 r.deferred ? "This is a deferred deep link" : "This is a direct deep link");
            deepLinkParamsDictionary = r.params;
            break;
        case Status::NotFound: AppsFlyerSdk().AFLog("OnDeepLink", "Deep link not found"); break;
        default: AppsFlyerSdk().AFLog("OnDeepLink", "Deep link error"); break;
    }
}

void AppsFlyerObjectScript::GenerateAppsFlyerLink(const TextMap& params, LinkHandler handler) {
    generateLinkHandle = std::move(handler);
    AppsFlyerObjectScript* receiver = Instance.get();
    if (!receiver || !receiver->gameObject()) throw std::logic_error("AppsFlyerObjectScript is missing from the scene");
    AppsFlyerSdk().generateUserInviteLink(params, receiver->gameObject()->name());
}

void AppsFlyerObjectScript::onInviteLinkGenerated(const std::string& link) {
    AppsFlyerSdk().AFLog("onInviteLinkGenerated", link);
    if (generateLinkHandle) generateLinkHandle(0, link);
}

void AppsFlyerObjectScript::onInviteLinkGeneratedFailure(const std::string& error) {
    AppsFlyerSdk().AFLog("onInviteLinkGeneratedFailure", error);
    if (generateLinkHandle) generateLinkHandle(-1, error);
}

void AppsFlyerObjectScript::onOpenStoreLinkGenerated(const std::string& link) {
    AppsFlyerSdk().AFLog("onOpenStoreLinkGenerated", link);
}

std::string AppsFlyerObjectScript::GetAFDeepLinkUrl() {
    if (!deepLinkUrl || deepLinkUrl->empty()) return "";
    return std::exchange(*deepLinkUrl, std::string());
}

std::string AppsFlyerObjectScript::GetDeepLinkParamsJson() { return JsonOf(deepLinkParamsDictionary); }
std::string AppsFlyerObjectScript::GetConversionDataJson() { return JsonOf(conversionDataDictionary); }

void AppsFlyerObjectScript::ResetForTests() {
    deepLinkUrl = std::string();
    generateLinkHandle = nullptr;
    deepLinkParamsDictionary.reset();
    conversionDataDictionary.reset();
    Instance = {};
}

lua::Function AppsFlyerUtil::generateLinkHandle;

std::string AppsFlyerUtil::GetDeepLinkUrl() { return AppsFlyerObjectScript::GetAFDeepLinkUrl(); }

void AppsFlyerUtil::TrackRichEvent(const std::string& eventName, const std::string& eventValues) {
    const TextMap values = TextMapOf(eventValues, "TrackRichEvent");
    for (const auto& [k, v] : values) engine::Debug::Log(k + "=" + v.value_or(""));
    AppsFlyerSdk().sendEvent(eventName, values);
}

void AppsFlyerUtil::SetCurrencyCode(const std::string& code) { AppsFlyerSdk().setCurrencyCode(code); }
void AppsFlyerUtil::SetCustomerUserID(const std::string& id) { AppsFlyerSdk().setCustomerUserId(id); }
std::string AppsFlyerUtil::GetAppsFlyerId() { return AppsFlyerSdk().getAppsFlyerId(); }
void AppsFlyerUtil::UpdateServerUninstallToken(const std::string& token) {
    AppsFlyerSdk().updateServerUninstallToken(token);
}
void AppsFlyerUtil::SetAppInviteOneLinkID(const std::string& id) { AppsFlyerSdk().setAppInviteOneLinkID(id); }

void AppsFlyerUtil::GenerateAppsFlyerLink(const std::string& jsonStr, lua::Function linkHandle) {
    generateLinkHandle = std::move(linkHandle);
    AppsFlyerObjectScript::GenerateAppsFlyerLink(TextMapOf(jsonStr, "GenerateAppsFlyerLink"),
                                                 [](int errCode, const std::string& link) {
                                                     if (generateLinkHandle.IsAlive())
                                                         generateLinkHandle.Call(errCode, link);
                                                 });
}

std::string AppsFlyerUtil::GetDeepLinkParamsJson() { return AppsFlyerObjectScript::GetDeepLinkParamsJson(); }
std::string AppsFlyerUtil::GetConversionDataJson() { return AppsFlyerObjectScript::GetConversionDataJson(); }
void AppsFlyerUtil::ResetForTests() { generateLinkHandle = lua::Function(); }

void RegisterAttributionTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<Adjust>("Adjust").base<engine::Behaviour>();
    auto b = registry.Register<AppsFlyerObjectScript>("AppsFlyerObjectScript");
    b.base<engine::Behaviour>()
        .field("devKey", &AppsFlyerObjectScript::devKey)
        .field("appID", &AppsFlyerObjectScript::appID)
        .field("isDebug", &AppsFlyerObjectScript::isDebug)
        .field("getConversionData", &AppsFlyerObjectScript::getConversionData);
    AddTextMessages(b, {
                           {"onConversionDataSuccess", &AppsFlyerObjectScript::onConversionDataSuccess},
                           {"onConversionDataFail", &AppsFlyerObjectScript::onConversionDataFail},
                           {"onAppOpenAttribution", &AppsFlyerObjectScript::onAppOpenAttribution},
                           {"onAppOpenAttributionFailure", &AppsFlyerObjectScript::onAppOpenAttributionFailure},
                           {"onInviteLinkGenerated", &AppsFlyerObjectScript::onInviteLinkGenerated},
                           {"onInviteLinkGeneratedFailure", &AppsFlyerObjectScript::onInviteLinkGeneratedFailure},
                           {"onOpenStoreLinkGenerated", &AppsFlyerObjectScript::onOpenStoreLinkGenerated},
                       });
}

}  // namespace hall
