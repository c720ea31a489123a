#pragma once
// A fresh player with the Main host on an active object, its log file in a temporary folder.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "framework/host_log_file.h"
#include "framework/main_host.h"
#include "framework/util.h"
#include "inert_host_services.h"
#include "temp_dir.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::Debug::ResetForTests();
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        HallFramework::Main::ResetForTests();
        InstallServices();
        engine::Application::set_persistentDataPath(tmp.str());
        HallFramework::Util::RecomputePaths();
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { log.push_back(m); });
    }
    void TearDown() override {
        HallFramework::HostLogFile::Stop();
        engine::Player::ResetForTests();
        HallFramework::Main::ResetForTests();
        HallFramework::UninstallHostServicesForTests();
        engine::Debug::ResetForTests();
    }
    // Installs `services` as they stand; tests change entries first.
    void InstallServices() { HallFramework::InstallHostServices(services); }
    HallFramework::Main* MakeMain() {
        hostObject = engine::GameObject::Create("Main");
        return hostObject->AddComponent<HallFramework::Main>();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(dt);
    }

    HallFramework::HostServices services = InertHostServices();
    TempDir tmp;
    std::shared_ptr<engine::GameObject> hostObject;
    std::vector<std::string> log;
    std::uint64_t logId = 0;
};
