#include "engine/device/fake_activity.h"

namespace engine {

void FakeActivity::Answer(const std::string& method, const std::string& signature, JavaValue value) {
    answers_[{method, signature}] = [value = std::move(value)](const JavaArgs&) { return value; };
}

void FakeActivity::Answer(const std::string& method, const std::string& signature, Responder responder) {
    answers_[{method, signature}] = std::move(responder);
}

void FakeActivity::Throw(const std::string& method, const std::string& signature, std::string javaClass,
                         std::string message) {
    answers_[{method, signature}] = [javaClass = std::move(javaClass),
                                     message = std::move(message)](const JavaArgs&) -> JavaValue {
        throw JavaException(javaClass, message);
    };
}

std::vector<FakeActivity::Call> FakeActivity::CallsOf(const std::string& method) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

JavaValue FakeActivity::Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) {
    calls_.push_back({method, signature, args});
    auto it = answers_.find({method, signature});
    if (it == answers_.end()) ThrowNoSuchMethod(method, signature);
    return it->second(args);
}

}  // namespace engine
