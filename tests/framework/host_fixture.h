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
#include "framework/host_seams.h"
#include "framework/main_host.h"
#include "framework/util.h"
#include "temp_dir.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::Debug::ResetForTests();
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        HallFramework::HostSeams::ResetForTests();
        HallFramework::Main::ResetForTests();
        engine::Application::set_persistentDataPath(tmp.str());
        HallFramework::Util::RecomputePaths();
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { log.push_back(m); });
    }
    void TearDown() override {
        HallFramework::HostLogFile::Stop();
        engine::Player::ResetForTests();
        HallFramework::Main::ResetForTests();
        HallFramework::HostSeams::ResetForTests();
        engine::Debug::ResetForTests();
    }
    HallFramework::Main* MakeMain() {
        hostObject = engine::GameObject::Create("Main");
        return hostObject->AddComponent<HallFramework::Main>();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(dt);
    }

    TempDir tmp;
    std::shared_ptr<engine::GameObject> hostObject;
    std::vector<std::string> log;
    std::uint64_t logId = 0;
};
