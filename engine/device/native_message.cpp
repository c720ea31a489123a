#include "engine/device/native_message.h"

#include <mutex>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/variant.h"

namespace engine {
namespace {

std::mutex g_observerMutex;
std::function<void(const std::string&, const std::string&)> g_observer;

void Deliver(const std::string& objectName, const std::string& method, const std::optional<std::string>& payload) {
    std::function<void(const std::string&, const std::string&)> observer;
    {
        std::lock_guard lock(g_observerMutex);
        observer = g_observer;
    }
    if (observer) observer(objectName, method);
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Debug::LogError("SendMessage " + method + ": no scene object named " + objectName);
        return;
    }
    target->SendMessage(method, payload ? Variant(*payload) : Variant(), true);
}

}  // namespace

void NativeMessage::Send(std::string objectName, std::string method, std::optional<std::string> payload) {
    MainThread::Post([objectName = std::move(objectName), method = std::move(method), payload = std::move(payload)] {
        Deliver(objectName, method, payload);
    });
}

void NativeMessage::SetObserver(std::function<void(const std::string&, const std::string&)> observer) {
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
}

void NativeMessage::ResetForTests() { SetObserver({}); }

}  // namespace engine
