/*
 * Records calls to two process-wide SDK objects in their journals and answers from public fields
 * that a test can set. AdjustSdk guards its enabled flag, session parameters, handler and timer
 * with one mutex, and answers the advertising id through a timer made on first use. Session
 * parameters stay out of the journal and are read back through their own getters. AppsFlyerSdk
 * takes no lock of its own and sends the invite link answer from within the call that asks for it.
 */
#include "packages/sdk/attribution.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/core/debug.h"
#include "engine/device/native_message.h"

namespace sdk {
namespace {

// Drops the entries with this key and keeps the order of the rest; an absent key changes nothing.
// Takes no lock, so the caller must hold the mutex that guards the list.
void Remove(Params& params, const std::string& key) {
    params.erase(std::remove_if(params.begin(), params.end(), [&](const auto& p) { return p.first == key; }),
                 params.end());
}

std::string Joined(const std::map<std::string, std::optional<std::string>>& values) {
    std::string out;
    for (const auto& [k, v] : values) out += (out.empty() ? "" : ",") + k + "=" + v.value_or("<none>");
    return out;
}

}  // namespace

AdjustSdk& AdjustSdk::Instance() {
    static AdjustSdk sdk;
    return sdk;
}

void AdjustSdk::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
    journal.Add("setEnabled", {enabled ? "true" : "false"});
}

bool AdjustSdk::isEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

std::string AdjustSdk::getAdid() const { return adid; }
std::string AdjustSdk::getIdfa() const { return idfa; }

void AdjustSdk::getGoogleAdId(std::function<void(const std::string&)> onAnswer) {
    journal.Add("getGoogleAdId");
    // Guards the creation of the timer, which later requests reuse.
    std::lock_guard lock(mutex_);
    if (!worker_) worker_ = std::make_unique<engine::NativeTimer>();
    // The id is copied now, so a change to googleAdId after this call does not alter an answer
    // already under way. onAnswer is called unchecked and must hold a function.
    worker_->After(0, [onAnswer = std::move(onAnswer), id = googleAdId] { onAnswer(id); });
}

void AdjustSdk::setDeviceToken(const std::string& token) {
    // The token is a secret of the push service: the journal keeps its length only.
    journal.Add("setDeviceToken", {std::to_string(token.size())});
}

// The journal entry has six arguments in fixed order: token, revenue, callback parameters, partner
// parameters, transaction id, callback id. Absent parts stay as empty strings so that positions do
// not shift. Revenue of 1.5 in USD reads "1.500000 USD", and parameters keep their given order and
// any repeated keys.
void AdjustSdk::trackEvent(const AdjustEvent& e) {
    std::vector<std::string> args{e.token};
    args.push_back(e.revenue ? std::to_string(e.revenue->first) + " " + e.revenue->second : "");
    std::string cb, partner;
    for (const auto& [k, v] : e.callbackParams) cb += (cb.empty() ? "" : ",") + k + "=" + v;
    for (const auto& [k, v] : e.partnerParams) partner += (partner.empty() ? "" : ",") + k + "=" + v;
    args.insert(args.end(), {cb, partner, e.transactionId, e.callbackId});
    journal.Add("trackEvent", std::move(args));
}

void AdjustSdk::addSessionCallbackParameter(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    // Removing first keeps keys unique and puts the new value last: a=1, b=2 followed by a=3
    // leaves b=2, a=3.
    Remove(sessionCallback_, key);
    sessionCallback_.emplace_back(key, value);
}
void AdjustSdk::removeSessionCallbackParameter(const std::string& key) {
    std::lock_guard lock(mutex_);
    Remove(sessionCallback_, key);
}
void AdjustSdk::resetSessionCallbackParameters() {
    std::lock_guard lock(mutex_);
    sessionCallback_.clear();
}
void AdjustSdk::addSessionPartnerParameter(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    Remove(sessionPartner_, key);
    sessionPartner_.emplace_back(key, value);
}
void AdjustSdk::removeSessionPartnerParameter(const std::string& key) {
    std::lock_guard lock(mutex_);
    Remove(sessionPartner_, key);
}
void AdjustSdk::resetSessionPartnerParameters() {
    std::lock_guard lock(mutex_);
    sessionPartner_.clear();
}

Params AdjustSdk::sessionCallbackParameters() const {
    // Returns a copy made under the lock, so the caller can read it while other threads change the
    // list.
    std::lock_guard lock(mutex_);
    return sessionCallback_;
}
Params AdjustSdk::sessionPartnerParameters() const {
    std::lock_guard lock(mutex_);
    return sessionPartner_;
}

void AdjustSdk::appWillOpenUrl(const std::string& url) { journal.Add("appWillOpenUrl", {url}); }

void AdjustSdk::setDeferredDeeplinkHandler(std::function<void(const std::optional<std::string>&)> handler) {
    std::lock_guard lock(mutex_);
    deferredHandler_ = std::move(handler);
}

// Copies the handler under the lock and calls it outside, because the mutex is not recursive and a
// handler that calls back into this class would otherwise block. A link sent with no handler set
// is dropped, not kept for later.
void AdjustSdk::SendDeferredDeeplink(const std::optional<std::string>& link) {
    std::function<void(const std::optional<std::string>&)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = deferredHandler_;
    }
    if (!handler) return;
    // The join means the handler has finished on return, so the caller must not hold a lock that
    // the handler needs.
    std::thread([handler, link] { handler(link); }).join();
}

// Moves the timer out under the lock but destroys it after release, so an answer still running can
// take the mutex meanwhile. The state is put back only once the timer is gone.
void AdjustSdk::ResetForTests() {
    std::unique_ptr<engine::NativeTimer> worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
    }
    worker.reset();  // its pending answers are dropped with it
    std::lock_guard lock(mutex_);
    enabled_ = true;
    sessionCallback_.clear();
    sessionPartner_.clear();
    deferredHandler_ = nullptr;
    adid = "desktop-adid";
    idfa.clear();
    googleAdId = "00000000-0000-0000-0000-000000000000";
    journal.Clear();
}

AppsFlyerSdk& AppsFlyerSdk::Instance() {
    static AppsFlyerSdk sdk;
    return sdk;
}

void AppsFlyerSdk::setIsDebug(bool debug) {
    debug_ = debug;
    journal.Add("setIsDebug", {debug ? "true" : "false"});
}

void AppsFlyerSdk::initSDK(const std::string& devKey, const std::string& appId, const std::string& conversionReceiver) {
    // The dev key is a credential: recorded as given or not, never as itself.
    journal.Add("initSDK", {devKey.empty() ? "" : "<key>", appId, conversionReceiver});
}

void AppsFlyerSdk::startSDK() { journal.Add("startSDK"); }

void AppsFlyerSdk::sendEvent(const std::string& name, const std::map<std::string, std::optional<std::string>>& values) {
    journal.Add("sendEvent", {name, Joined(values)});
}

void AppsFlyerSdk::setCurrencyCode(const std::string& code) { journal.Add("setCurrencyCode", {code}); }
void AppsFlyerSdk::setCustomerUserId(const std::string& id) { journal.Add("setCustomerUserId", {id}); }
std::string AppsFlyerSdk::getAppsFlyerId() const { return appsFlyerId; }
void AppsFlyerSdk::updateServerUninstallToken(const std::string& token) {
    // Only the length is recorded, as in setDeviceToken.
    journal.Add("updateServerUninstallToken", {std::to_string(token.size())});
}
void AppsFlyerSdk::setAppInviteOneLinkID(const std::string& id) {
    oneLinkId_ = id;
    journal.Add("setAppInviteOneLinkID", {id});
}

// Sends one answer per call, by callback name to the receiver, and a set inviteLinkError wins over
// link building. The request is journaled first, so a failed one shows up too.
void AppsFlyerSdk::generateUserInviteLink(const std::map<std::string, std::optional<std::string>>& params,
                                          const std::string& receiver) {
    journal.Add("generateUserInviteLink", {Joined(params), receiver});
    if (inviteLinkError) {
        engine::NativeMessage::Send(receiver, "onInviteLinkGeneratedFailure", *inviteLinkError);
        return;
    }
    // Without a OneLink id the path segment falls back to "link".
    std::string link = "https://app.onelink.me/" + (oneLinkId_.empty() ? std::string("link") : oneLinkId_);
    std::string query;
    for (const auto& [k, v] : params)
        if (v) query += (query.empty() ? "?" : "&") + k + "=" + *v;
    engine::NativeMessage::Send(receiver, "onInviteLinkGenerated", link + query);
}

void AppsFlyerSdk::AFLog(const std::string& tag, const std::string& message) {
    // Messages logged while debug is off are lost, not held back.
    if (debug_) engine::Debug::Log("AppsFlyer: " + tag + ": " + message);
}

void AppsFlyerSdk::ResetForTests() {
    debug_ = false;
    oneLinkId_.clear();
    appsFlyerId = "desktop-appsflyer-id";
    inviteLinkError.reset();
    onRequestResponse = nullptr;
    onInAppResponse = nullptr;
    onDeepLink = nullptr;
    journal.Clear();
}

}  // namespace sdk
