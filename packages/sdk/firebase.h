#pragma once
// Stand-in of the Firebase SDK: the asynchronous dependency check and token request answer on
// a thread of the SDK's own, analytics events and crash reports go to the journal, and push
// tokens and messages arrive on the main thread when a test (or a desktop run) sends them.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/device/native_timer.h"
#include "packages/sdk/journal.h"

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};
const char* DependencyStatusName(DependencyStatus status);

struct CloudMessage {
    std::string from;
    std::string messageId;                                            // empty: none
    std::optional<std::pair<std::string, std::string>> notification;  // title, body
    std::vector<std::pair<std::string, std::string>> data;
};

using AnalyticsParameter = std::pair<std::string, std::variant<std::string, double>>;

class FirebaseSdk {
public:
    static FirebaseSdk& Instance();

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    // The default application object's name.
    std::string DefaultAppName() const { return "[DEFAULT]"; }
    void SetReportUncaughtExceptionsAsFatal(bool fatal);
    void OnTokenReceived(std::function<void(const std::string&)> handler);
    void OnMessageReceived(std::function<void(const CloudMessage&)> handler);
    void GetTokenAsync(std::function<void(const std::string&)> then);
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    void CrashlyticsSetUserId(const std::string& id);
    void CrashlyticsLog(const std::string& message);
    void CrashlyticsSetCustomKey(const std::string& key, const std::string& value);
    void CrashlyticsLogException(const std::string& message);

    // What a test makes the SDK say, and its events (delivered on the main thread).
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    std::string token = "desktop-firebase-token";
    void SendToken(const std::string& token);
    void SendMessage(const CloudMessage& message);
    Journal journal;
    void ResetForTests();

private:
    std::mutex mutex_;
    std::function<void(const std::string&)> tokenHandler_;
    std::function<void(const CloudMessage&)> messageHandler_;
    std::unique_ptr<engine::NativeTimer> worker_;
};

}  // namespace sdk
