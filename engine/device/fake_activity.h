#pragma once
// A scriptable activity for tests: answers per method and signature, records every call, can
// throw Java exceptions, and sends native messages back (at once, after a delay, or from another
// thread). A call with no answer set fails the way a missing Java method does.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/activity.h"
#include "engine/device/native_timer.h"

namespace engine {

class FakeActivity : public Activity {
public:
    struct Call {
        std::string method;
        std::string signature;
        JavaArgs args;
    };
    // A native message the activity sends back.
    struct Message {
        std::string method;
        std::optional<std::string> payload;
        double delaySeconds = 0;
        bool fromWorkerThread = false;
        std::string object = kActivityMessageObject;
    };
    using Responder = std::function<JavaValue(const JavaArgs& args)>;

    void Answer(const std::string& method, const std::string& signature, JavaValue value = {});
    void Answer(const std::string& method, const std::string& signature, Responder responder);
    // Answers `value` at once and sends `message` back.
    void AnswerThenSend(const std::string& method, const std::string& signature, JavaValue value, Message message);
    void Throw(const std::string& method, const std::string& signature, std::string javaClass, std::string message);
    // Every method the application's activity declares answers a neutral value ("", 0, false).
    void AnswerEveryDeclaredMethod();

    // Sends a message unasked (keyboard changes, late store answers).
    void Send(Message message);

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> CallsOf(const std::string& method) const;

    JavaValue Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) override;

private:
    std::map<std::pair<std::string, std::string>, Responder> answers_;
    std::vector<Call> calls_;
    NativeTimer timer_;
};

}  // namespace engine
