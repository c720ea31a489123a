#pragma once
// A scriptable activity for tests: answers per method and signature, records every call, and can
// throw Java exceptions. A call with no answer set fails the way a missing Java method does.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/activity.h"

namespace engine {

class FakeActivity : public Activity {
public:
    struct Call {
        std::string method;
        std::string signature;
        JavaArgs args;
    };
    using Responder = std::function<JavaValue(const JavaArgs& args)>;

    void Answer(const std::string& method, const std::string& signature, JavaValue value = {});
    void Answer(const std::string& method, const std::string& signature, Responder responder);
    void Throw(const std::string& method, const std::string& signature, std::string javaClass, std::string message);

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> CallsOf(const std::string& method) const;

    JavaValue Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) override;

private:
    std::map<std::pair<std::string, std::string>, Responder> answers_;
    std::vector<Call> calls_;
};

}  // namespace engine
