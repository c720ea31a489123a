#pragma once
// Analytics, crash reports and push messages for the scripts: FirebaseManager starts the
// services once their dependencies check out, keeps the push token (never logged) and turns
// push messages into OnCloudMessageReceived; FirebaseUtil is the scripts' facade.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "packages/sdk/firebase.h"

namespace hall {

class FirebaseManager : public engine::Behaviour {
public:
    // Written by the SDK's threads: atomically and under a lock, so the main thread reads whole
    // values.
    static std::atomic<bool> initialized;
    static std::optional<std::string> firebaseToken;
    static std::mutex tokenMutex;
    static std::string app;
    std::atomic<sdk::DependencyStatus> dependencyStatus{sdk::DependencyStatus::UnavailableOther};

    void Start() override;

    static bool IsInitialized() { return initialized.load(); }
    static std::optional<std::string> GetToken();
    static std::string GetFirebaseToken();
    static void SetToken(const std::string& token);
    static void SetUserId(const std::string& userId);
    static void Log(const std::string& message);
    static void SetCustomKey(const std::string& key, const std::string& value);
    static void LogException(const std::string& message);

    // Messages of the Android activity, one text each.
    static void OnFirebaseTokenRsp(const std::string& payload);
    static void OnMsgReceived(const std::string& json);

    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const sdk::CloudMessage& message);
    static void ResetForTests();

private:
    static void StartServices();
};

class FirebaseUtil {
public:
    static bool IsInitialized() { return FirebaseManager::IsInitialized(); }
    // eventValues: a JSON object; every member becomes a text parameter.
    static void LogEvent(const std::string& appEventName, const std::string& eventValues);
    static void LogPurchase(double value, const std::string& currency, const std::string& eventValues);
    static std::optional<std::string> GetToken() { return FirebaseManager::GetToken(); }
    static void SetUserId(const std::string& userId) { FirebaseManager::SetUserId(userId); }
    static void Log(const std::string& message) { FirebaseManager::Log(message); }
    static void SetCustomKey(const std::string& key, const std::string& value) {
        FirebaseManager::SetCustomKey(key, value);
    }
    static void LogException(const std::string& message) { FirebaseManager::LogException(message); }
};

// Scene data names the component; the activity's two messages reach it by name.
void RegisterFirebaseType();

}  // namespace hall
