#pragma once
// The application's Android activity as the host sees it: a Java object that answers instance
// methods by name. The player's Java class keeps the running one in a static field.
#include <memory>
#include <string>

#include "engine/device/java_interop.h"

namespace engine {

// The engine's own Java class that starts the activity, and its static field holding it.
inline constexpr const char* kPlayerJavaClass = "com.talmorex.engine.HostPlayerActivity";
inline constexpr const char* kCurrentActivityField = "currentActivity";

class Activity : public JavaPeer {};

// The activity of a desktop run: answers what it can sensibly do on Linux and never installs,
// launches or runs anything; every other method is missing.
class DesktopActivity : public Activity {
public:
    JavaValue Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) override;
};

// Puts `activity` (or none) into the player class's static field.
void SetCurrentActivity(std::shared_ptr<Activity> activity);

// Raised for unknown methods and signatures, as Java would.
[[noreturn]] void ThrowNoSuchMethod(const std::string& method, const std::string& signature);

}  // namespace engine
