/*
 * Gives the platform tests fresh engine and hall state and a way to wait for work handed over by
 * other threads. SetUp resets the static classes before it installs the fakes, and TearDown
 * detaches the log handler and then undoes the rest. Log lines collect in `logs`, which CountLogs
 * searches, while PumpUntil keeps draining the main-thread queue until a condition holds. The
 * fixture does not install host services itself, but its TearDown uninstalls them.
 */
#pragma once
// A scene with the bridge on "GameManager", a scriptable activity in the player class, a scripted
// permission provider and the log captured.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/device/fake_activity.h"
#include "engine/device/fake_permission.h"
#include "engine/device/java_interop.h"
#include "engine/device/native_message.h"
#include "platform/android_sdk_manager.h"
#include "platform/client.h"
#include "platform/pay_management.h"
#include "scripting/notification_hubs.h"
#include "tests/framework/inert_host_services.h"

namespace platform_test {

struct LogLine {
    engine::LogType type;
    std::string message;
};

// The host services with this library's platform part; the rest do nothing.
inline void InstallPlatformServices() {
    HallFramework::HostServices services = InertHostServices();
    services.platform = hall::PlatformHostServices();
    HallFramework::InstallHostServices(services);
}

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::ResetForTests();
        engine::MainThread::ResetForTests();
        // Adopt has to follow the reset above, which would otherwise undo it.
        engine::MainThread::Adopt();
        engine::JavaRuntime::ResetForTests();
        engine::NativeMessage::ResetForTests();
        engine::Permission::ResetForTests();
        hall::AndroidSDKManager::ResetForTests();
        hall::TALMOREX_NotificationToLua::ResetForTests();
        hall::PayManagement::ResetForTests();
        hall::RegisterPlatformTypes();
        // The handler captures `this`, so it must be removed through logId before the fixture is
        // destroyed, or a later log line would be written into a dead object.
        logId =
            engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                logs.push_back({t, m});
            });
        activity = std::make_shared<engine::FakeActivity>();
        activity->AnswerEveryDeclaredMethod();
        engine::SetCurrentActivity(activity);
        permissions = std::make_shared<engine::FakePermissionProvider>();
        engine::Permission::SetProvider(permissions);
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId);
        bridgeObject.reset();
        hall::AndroidSDKManager::ResetForTests();
        hall::TALMOREX_NotificationToLua::ResetForTests();
        hall::PayManagement::ResetForTests();
        HallFramework::UninstallHostServicesForTests();
        engine::Permission::ResetForTests();
        engine::SetCurrentActivity(nullptr);
        activity.reset();
        engine::JavaRuntime::ResetForTests();
        engine::Player::ResetForTests();
        engine::MainThread::ResetForTests();
    }

    // With `init` false the component exists but Client::Init has not run, which lets a test look
    // at the state in between. The fixture owns the object, and the returned pointer is valid
    // until TearDown.
    hall::AndroidSDKManager* MakeBridge(bool init = true) {
        bridgeObject = engine::GameObject::Create("GameManager");
        auto* bridge = bridgeObject->AddComponent<hall::AndroidSDKManager>();
        if (init) hall::Client::Init();
        return bridge;
    }
    // Runs what other threads handed to the main thread.
    void Pump() {
        // The queue is drained first, so that lines logged by the drained work can go out in the
        // same pump.
        engine::MainThread::Drain();
        engine::Debug::DispatchPending();
    }
    // Pumps until `done` holds, two seconds at most.
    template <class F>
    bool PumpUntil(F done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The condition is tested before the first pump, so one that already holds returns at once
        // without running pending work. Tests that need that work done call Pump themselves.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Pump();
        }
        return true;
    }
    int CountLogs(engine::LogType type, const std::string& needle = "") const {
        int n = 0;
        // An empty needle is found in every message, so the default counts all lines of the given
        // type.
        for (const auto& l : logs) n += l.type == type && l.message.find(needle) != std::string::npos;
        return n;
    }

    std::shared_ptr<engine::FakeActivity> activity;
    std::shared_ptr<engine::FakePermissionProvider> permissions;
    std::shared_ptr<engine::GameObject> bridgeObject;
    std::vector<LogLine> logs;
    std::uint64_t logId = 0;
};

}  // namespace platform_test
