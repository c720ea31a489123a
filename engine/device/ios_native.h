#pragma once
// The iOS native layer as the host sees it: C functions called by name. An iOS build links the
// real layer; elsewhere a desktop stand-in answers, and tests put in a scriptable fake. The layer
// answers the host later by native messages to a named scene object, as the Android activity does.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/device/java_interop.h"
#include "engine/device/native_timer.h"

namespace engine {

// Arguments and results use the same values as the Java boundary (monostate for void).
using NativeValue = JavaValue;
using NativeArgs = JavaArgs;

class IOSNativeLayer {
public:
    virtual ~IOSNativeLayer() = default;
    // Calls the named native function; a function the layer lacks throws std::runtime_error, as a
    // missing native symbol would fail.
    virtual NativeValue Call(const std::string& function, const NativeArgs& args) = 0;
};

// The layer of a desktop run: device facts as Linux has them, purchases and sign-in answered as
// unavailable after a short delay from another thread, vibrations and permissions recorded.
class DesktopIOSNative : public IOSNativeLayer {
public:
    NativeValue Call(const std::string& function, const NativeArgs& args) override;

private:
    void AnswerLater(const std::string& method, std::string payload);

    std::mutex mutex_;
    std::string callbackObject_ = "GameManager";
    std::unique_ptr<NativeTimer> timer_;
};

// A scriptable layer for tests: answers per function, records every call, throws on request; a
// function with no answer set fails like a missing native symbol.
class FakeIOSNative : public IOSNativeLayer {
public:
    struct Record {
        std::string function;
        NativeArgs args;
    };
    using Responder = std::function<NativeValue(const NativeArgs& args)>;

    void Answer(const std::string& function, NativeValue value = {});
    void Answer(const std::string& function, Responder responder);
    // Every function the iOS layer declares answers a neutral value ("", false or nothing).
    void AnswerEveryDeclaredFunction();

    const std::vector<Record>& calls() const { return calls_; }
    std::vector<Record> CallsOf(const std::string& function) const;

    NativeValue Call(const std::string& function, const NativeArgs& args) override;

private:
    std::map<std::string, Responder> answers_;
    std::vector<Record> calls_;
};

// The functions the iOS layer declares, with the neutral value of each one's result.
const std::map<std::string, NativeValue>& IOSDeclaredFunctions();

// The layer in use: the desktop stand-in until one is set; nullptr puts the stand-in back.
IOSNativeLayer& CurrentIOSNativeLayer();
void SetIOSNativeLayer(std::shared_ptr<IOSNativeLayer> layer);

}  // namespace engine
