#pragma once
// How native code (the activity, the iOS layer, service SDKs) answers the host: a named method
// with one text (or none, a Java null) sent to a scene object found by name. Callable from any
// thread; delivery always happens later on the main thread, through the type registry's message
// handlers, like a SendMessage that requires a receiver.
#include <functional>
#include <optional>
#include <string>

namespace engine {

class NativeMessage {
public:
    static void Send(std::string objectName, std::string method, std::optional<std::string> payload);
    // Runs on the main thread for every message, before delivery; tests watch traffic with it.
    static void SetObserver(std::function<void(const std::string& object, const std::string& method)> observer);
    static void ResetForTests();
};

}  // namespace engine
