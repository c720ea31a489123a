/*
 * Records Firebase calls in a journal and plays back answers that a test sets. The dependency
 * check and the token request share one timer, made by whichever comes first, and their callbacks
 * run from it. Pushed tokens and messages are posted to the main thread instead, to the handler
 * registered at that moment. The mutex covers the handlers and the timer, but not the public
 * answer fields, and the journal has its own lock.
 */
#include "packages/sdk/firebase.h"

#include "engine/core/main_thread.h"

namespace sdk {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        // Covers UnavailableOther and any value outside the enum, so the result is never null.
        default: return "UnavailableOther";
    }
}

FirebaseSdk& FirebaseSdk::Instance() {
    static FirebaseSdk sdk;
    return sdk;
}

void FirebaseSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    journal.Add("CheckAndFixDependenciesAsync");
    std::lock_guard lock(mutex_);
    if (!worker_) worker_ = std::make_unique<engine::NativeTimer>();
    // The status is copied at the call, so setting dependencyStatus later affects only later
    // checks.
    worker_->After(0, [then = std::move(then), status = dependencyStatus] { then(status); });
}

void FirebaseSdk::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    journal.Add("SetReportUncaughtExceptionsAsFatal", {fatal ? "true" : "false"});
}

void FirebaseSdk::OnTokenReceived(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    tokenHandler_ = std::move(handler);
}

void FirebaseSdk::OnMessageReceived(std::function<void(const CloudMessage&)> handler) {
    std::lock_guard lock(mutex_);
    messageHandler_ = std::move(handler);
}

void FirebaseSdk::GetTokenAsync(std::function<void(const std::string&)> then) {
    journal.Add("GetTokenAsync");
    std::lock_guard lock(mutex_);
    if (!worker_) worker_ = std::make_unique<engine::NativeTimer>();
    worker_->After(0, [then = std::move(then), t = token] { then(t); });
}

void FirebaseSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    std::vector<std::string> args{name};
    for (const auto& [k, v] : parameters)
        args.push_back(
            k + "=" +
            (std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::to_string(std::get<double>(v))));
    journal.Add("LogEvent", std::move(args));
}

// The Crashlytics entries carry a "Crashlytics." prefix, which a CallsOf lookup must include.
void FirebaseSdk::CrashlyticsSetUserId(const std::string& id) { journal.Add("Crashlytics.SetUserId", {id}); }
void FirebaseSdk::CrashlyticsLog(const std::string& message) { journal.Add("Crashlytics.Log", {message}); }
void FirebaseSdk::CrashlyticsSetCustomKey(const std::string& key, const std::string& value) {
    journal.Add("Crashlytics.SetCustomKey", {key, value});
}
void FirebaseSdk::CrashlyticsLogException(const std::string& message) {
    journal.Add("Crashlytics.LogException", {message});
}

// Without a handler the token is dropped, and one registered later does not receive it. The posted
// call holds its own copy of the handler, so replacing or clearing it afterwards does not stop
// that delivery. The token field stays as it was, so GetTokenAsync does not pick up the token sent
// here.
void FirebaseSdk::SendToken(const std::string& t) {
    std::lock_guard lock(mutex_);
    if (auto handler = tokenHandler_) engine::MainThread::Post([handler, t] { handler(t); });
}

void FirebaseSdk::SendMessage(const CloudMessage& message) {
    std::lock_guard lock(mutex_);
    if (auto handler = messageHandler_) engine::MainThread::Post([handler, message] { handler(message); });
}

void FirebaseSdk::ResetForTests() {
    std::unique_ptr<engine::NativeTimer> worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
        tokenHandler_ = nullptr;
        messageHandler_ = nullptr;
    }
    // Destroyed outside the lock, so a callback still running can call methods that take the
    // mutex.
    worker.reset();
    dependencyStatus = DependencyStatus::Available;
    token = "desktop-firebase-token";
    journal.Clear();
}

}  // namespace sdk
