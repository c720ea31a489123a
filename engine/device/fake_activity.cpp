#include "engine/device/fake_activity.h"

#include "engine/device/activity_methods.h"
#include "engine/device/native_message.h"

namespace engine {
namespace {

JavaValue NeutralResult(const std::string& signature) {
    switch (signature.back()) {
        case 'Z': return false;
        case 'I': return std::int32_t{0};
        case 'J': return std::int64_t{0};
        case ';': return std::string();
        default: return {};
    }
}

}  // namespace

void FakeActivity::Answer(const std::string& method, const std::string& signature, JavaValue value) {
    answers_[{method, signature}] = [value = std::move(value)](const JavaArgs&) { return value; };
}

void FakeActivity::Answer(const std::string& method, const std::string& signature, Responder responder) {
    answers_[{method, signature}] = std::move(responder);
}

void FakeActivity::AnswerThenSend(const std::string& method, const std::string& signature, JavaValue value,
                                  Message message) {
    answers_[{method, signature}] = [this, value = std::move(value), message = std::move(message)](const JavaArgs&) {
        Send(message);
        return value;
    };
}

void FakeActivity::Throw(const std::string& method, const std::string& signature, std::string javaClass,
                         std::string message) {
    answers_[{method, signature}] = [javaClass = std::move(javaClass), message = std::move(message)](
                                        const JavaArgs&) -> JavaValue { throw JavaException(javaClass, message); };
}

void FakeActivity::AnswerEveryDeclaredMethod() {
    for (const auto& m : ActivityMethods()) Answer(m.name, m.signature, NeutralResult(m.signature));
}

void FakeActivity::Send(Message message) {
    if (message.delaySeconds <= 0 && !message.fromWorkerThread) {
        NativeMessage::Send(std::move(message.object), std::move(message.method), std::move(message.payload));
        return;
    }
    timer_.After(message.delaySeconds, [message = std::move(message)] {
        NativeMessage::Send(message.object, message.method, message.payload);
    });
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
