#pragma once
// The application's Android activity as the host sees it: a Java object that answers instance
// methods by name. The player's Java class keeps the running one in a static field. The activity
// answers the host later by native messages to a named scene object.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/java_interop.h"
#include "engine/device/native_timer.h"

namespace engine {

// The engine's own Java class that starts the activity, and its static field holding it.
inline constexpr const char* kPlayerJavaClass = "com.talmorex.engine.HostPlayerActivity";
inline constexpr const char* kCurrentActivityField = "currentActivity";
// The scene object the activity addresses its answers to, unless told otherwise.
inline constexpr const char* kActivityMessageObject = "GameManager";

class Activity : public JavaPeer {};

// The activity of a desktop run: answers every method it declares as sensibly as Linux allows
// (a stable device id, the locale's language, the data folder, toasts to the log, the clipboard,
// vibrations recorded, store answers after a delay from another thread) and never installs,
// launches or runs anything.
class DesktopActivity : public Activity {
public:
    struct Options {
        std::string messageObject = kActivityMessageObject;
        double answerDelaySeconds = 0.2;
    };
    struct Vibration {
        std::string method;
        JavaLongs values;  // durations, pattern, amplitude or effect id, as received
    };

    DesktopActivity();
    explicit DesktopActivity(Options options);

    JavaValue Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) override;

    std::vector<Vibration> vibrations() const;
    std::vector<std::string> savedImages() const;

    // The locale's language as "ll-CC" from LC_ALL, LC_MESSAGES or LANG; "en-US" for C or none.
    static std::string LanguageFromLocale(const std::string& locale);

private:
    void AnswerLater(const std::string& method, std::optional<std::string> payload);
    void Record(const std::string& method, JavaLongs values);
    bool SaveImage(const JavaBytes& bytes);

    Options options_;
    mutable std::mutex mutex_;
    std::vector<Vibration> vibrations_;
    std::vector<std::string> savedImages_;
    int purchases_ = 0;
    std::unique_ptr<NativeTimer> timer_;
};

// A device id for desktop runs: stable per machine, and not the machine id itself.
std::string DesktopDeviceId();

// Puts `activity` (or none) into the player class's static field.
void SetCurrentActivity(std::shared_ptr<Activity> activity);

// Raised for unknown methods and signatures, as Java would.
[[noreturn]] void ThrowNoSuchMethod(const std::string& method, const std::string& signature);

}  // namespace engine
