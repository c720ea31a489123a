/*
 * Brings up messaging, analytics and crash reports behind one asynchronous dependency check. When
 * the check succeeds, Start's callback runs StartServices, which hooks up the push callbacks and
 * asks for the token, and sets `initialized` last, so whoever reads true knows the set-up has
 * returned. FirebaseUtil sends no analytics event before that. Tokens from the SDK and from the
 * Android activity all pass through StoreToken, and `tokenMutex` guards them there and in
 * GetToken.
 */
#include "platform/firebase.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/type_registry.h"
#include "engine/core/variant.h"
#include "platform/attribution.h"
#include "scripting/notification_hubs.h"

namespace hall {

std::atomic<bool> FirebaseManager::initialized{false};
std::optional<std::string> FirebaseManager::firebaseToken;
std::mutex FirebaseManager::tokenMutex;
std::string FirebaseManager::app;

namespace {

using Json = nlohmann::ordered_json;
sdk::FirebaseSdk& Sdk() { return sdk::FirebaseSdk::Instance(); }

// Holds the lock for the assignment alone. SetToken and OnTokenReceived call AppsFlyerUtil after
// this returns, so that code runs without `tokenMutex` held.
void StoreToken(const std::string& token) {
    std::lock_guard lock(FirebaseManager::tokenMutex);
    FirebaseManager::firebaseToken = token;
}

// A JSON value as the services' text: texts as themselves, booleans True or False.
std::string ParameterText(const Json& v) {
    // The throw comes while LogEvent is still building its list, so one null member stops the
    // whole event and no partial one is sent.
    if (v.is_null()) throw std::invalid_argument("LogEvent: a parameter has no value");
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    return v.dump();
}

}  // namespace

void FirebaseManager::Start() {
    engine::Ref<FirebaseManager> self(this);
    Sdk().CheckAndFixDependenciesAsync([self](sdk::DependencyStatus status) {
        // The check answers on the SDK's thread, while the component is destroyed on the main
        // thread: it is written there, if it still lives.
        engine::MainThread::Post([self, status] {
            if (auto* me = self.get()) me->dependencyStatus = status;
        });
        // The status is posted before this test, so a failed check is recorded on the component
        // too.
        if (status != sdk::DependencyStatus::Available) {
            engine::Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                                    sdk::DependencyStatusName(status));
            return;
        }
        StartServices();
        initialized = true;
    });
}

void FirebaseManager::StartServices() {
    engine::Debug::Log("Init Firebase");
    app = Sdk().DefaultAppName();
    Sdk().SetReportUncaughtExceptionsAsFatal(true);
    engine::Debug::Log("Init FirebaseMessaging");
    // Both callbacks are in place before the token is requested. The request's own answer is only
    // stored, whereas OnTokenReceived also passes its token to AppsFlyerUtil.
    Sdk().OnTokenReceived(&FirebaseManager::OnTokenReceived);
    Sdk().OnMessageReceived(&FirebaseManager::OnMessageReceived);
    Sdk().GetTokenAsync([](const std::string& token) {
        StoreToken(token);
        engine::Debug::Log("firebase token:" + std::to_string(token.size()));
    });
}

// Returns a copy made under the lock, so a later token cannot change the caller's text. No value
// means none was stored; GetFirebaseToken turns that into the empty text.
std::optional<std::string> FirebaseManager::GetToken() {
    std::lock_guard lock(tokenMutex);
    return firebaseToken;
}

std::string FirebaseManager::GetFirebaseToken() { return GetToken().value_or(""); }

void FirebaseManager::SetToken(const std::string& token) {
    StoreToken(token);
    AppsFlyerUtil::UpdateServerUninstallToken(token);
}

void FirebaseManager::SetUserId(const std::string& userId) { Sdk().CrashlyticsSetUserId(userId); }
void FirebaseManager::Log(const std::string& message) { Sdk().CrashlyticsLog(message); }
void FirebaseManager::SetCustomKey(const std::string& key, const std::string& value) {
    Sdk().CrashlyticsSetCustomKey(key, value);
}
void FirebaseManager::LogException(const std::string& message) {
    Sdk().CrashlyticsLogException("Manual Report :" + message);
}

void FirebaseManager::OnTokenReceived(const std::string& token) {
    engine::Debug::Log("Received Registration Token: " + std::to_string(token.size()));
    StoreToken(token);
    AppsFlyerUtil::UpdateServerUninstallToken(token);
}

void FirebaseManager::OnFirebaseTokenRsp(const std::string& payload) {
    // Characters, not bytes: the length is all the log may learn of the token.
    std::size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the two bytes C3 A9 count
    // as one character.
    for (unsigned char c : payload) characters += (c & 0xC0) != 0x80;
    engine::Debug::Log("OnFirebaseTokenRsp：" + std::to_string(characters));
    const Json j = Json::parse(payload, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::invalid_argument("OnFirebaseTokenRsp: no JSON object");
    // A token that is no string is stored as its JSON text, the number 42 as "42". A missing one
    // is stored as the empty text, after which GetToken does hold a value.
    SetToken(j.contains("token") ? (j["token"].is_string() ? j["token"].get<std::string>() : j["token"].dump()) : "");
}

void FirebaseManager::OnMsgReceived(const std::string& json) { engine::Debug::Log("OnMsgReceived" + json); }

void FirebaseManager::OnMessageReceived(const sdk::CloudMessage& message) {
    engine::Debug::Log("Received a new message from: " + message.from);
    using Hub = TALMOREX_NotificationToLua;
    if (!Hub::OnCloudMessageReceived) return;
    // Covers the JSON dump, which throws on text that is not valid UTF-8, as well as the handler,
    // so that neither error travels back into the SDK.
    try {
        std::string messageId, title, body, data;
        if (!message.messageId.empty() && message.notification) {
            messageId = message.messageId;
            title = message.notification->first;
            body = message.notification->second;
        }
        if (!message.messageId.empty() && !message.data.empty()) {
            Json d = Json::object();
            for (const auto& [k, v] : message.data) d[k] = v;
            data = d.dump();
        }
        Hub::OnCloudMessageReceived(messageId, title, body, data);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("OnFirebaseMessageReceived NotificationToLua error: ") + e.what());
    }
}

void FirebaseManager::ResetForTests() {
    initialized = false;
    std::lock_guard lock(tokenMutex);
    firebaseToken.reset();
    app.clear();
}

void FirebaseUtil::LogEvent(const std::string& appEventName, const std::string& eventValues) {
    // The input is checked before the flag is read, so malformed values throw even when the event
    // would not be sent.
    const Json j = Json::parse(eventValues, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::invalid_argument("LogEvent: no JSON object");
    std::vector<sdk::AnalyticsParameter> parameters;
    for (const auto& [k, v] : j.items()) parameters.emplace_back(k, ParameterText(v));
    if (FirebaseManager::IsInitialized()) Sdk().LogEvent(appEventName, parameters);
}

void FirebaseUtil::LogPurchase(double value, const std::string& currency, const std::string&) {
    if (!FirebaseManager::IsInitialized()) return;
    Sdk().LogEvent("purchase", {{"currency", currency}, {"value", value}});
}

void RegisterFirebaseType() {
    auto b = engine::TypeRegistry::Instance().Register<FirebaseManager>("FirebaseManager");
    b.base<engine::Behaviour>();
    // A null argument becomes the empty text, which OnFirebaseTokenRsp rejects with an exception.
    b.info().messages["OnFirebaseTokenRsp"] = [](engine::Object&, const engine::Variant& v) {
        FirebaseManager::OnFirebaseTokenRsp(v.isNull() ? std::string() : v.AsString());
    };
    b.info().messages["OnMsgReceived"] = [](engine::Object&, const engine::Variant& v) {
        FirebaseManager::OnMsgReceived(v.isNull() ? std::string() : v.AsString());
    };
}

}  // namespace hall
