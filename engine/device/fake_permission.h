#pragma once
// A scripted permission provider for tests: a table of what the user answers per permission,
// the prompts shown, and the thread and moment of the answer.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/native_timer.h"
#include "engine/device/permission_service.h"

namespace engine {

class FakePermissionProvider : public PermissionProvider {
public:
    // What the user taps for `permission`; none means the prompt is dismissed without an answer.
    void SetAnswer(const std::string& permission, std::optional<PermissionAnswer> answer);
    void SetGranted(const std::string& permission, bool granted);
    // Answers come from a worker thread after `seconds` instead of on the next main-thread drain.
    void AnswerFromWorker(double seconds) { workerDelay_ = seconds; }

    const std::vector<std::string>& prompts() const { return prompts_; }

    bool IsGranted(const std::string& permission) override;
    void Request(const std::string& permission, std::function<void(PermissionAnswer)> answer) override;

private:
    std::map<std::string, std::optional<PermissionAnswer>> answers_;
    std::map<std::string, bool> granted_;
    std::vector<std::string> prompts_;
    std::optional<double> workerDelay_;
    NativeTimer timer_;
};

}  // namespace engine
