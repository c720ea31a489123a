#include "engine/device/fake_permission.h"

#include "engine/core/main_thread.h"

namespace engine {

void FakePermissionProvider::SetAnswer(const std::string& permission, std::optional<PermissionAnswer> answer) {
    answers_[permission] = answer;
}

void FakePermissionProvider::SetGranted(const std::string& permission, bool granted) { granted_[permission] = granted; }

bool FakePermissionProvider::IsGranted(const std::string& permission) {
    auto it = granted_.find(permission);
    return it != granted_.end() && it->second;
}

void FakePermissionProvider::Request(const std::string& permission, std::function<void(PermissionAnswer)> answer) {
    prompts_.push_back(permission);
    auto it = answers_.find(permission);
    std::optional<PermissionAnswer> result = it == answers_.end() ? PermissionAnswer::Denied : it->second;
    if (!result) return;
    if (workerDelay_) {
        timer_.After(*workerDelay_, [answer, a = *result] { answer(a); });
    } else {
        MainThread::Post([answer, a = *result] { answer(a); });
    }
}

}  // namespace engine
