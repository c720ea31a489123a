// Boots the built executable on the sample package the way a phone would: release into a fresh
// data folder, batched hall loading, build marker; then restarts with the same and a new build.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "framework/formats/file_io.h"

namespace fs = std::filesystem;
using HallFramework::ReadFileText;

namespace {

constexpr const char* kBuildTime = "2026-05-29 19:23:55";

class SampleBoot : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("sample_boot_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(SAMPLE_PACKAGE, root / "package", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the executable; answers its log file. Enough frames by default for a release whose
    // final sync waits on a busy file system.
    std::string Boot(int frames = 150, const std::string& extraArgs = "") {
        const std::string cmd = std::string(HALL_EXECUTABLE) + " --package " + (root / "package").string() +
                                " --data " + (root / "data").string() + " --frames " + std::to_string(frames) + " " +
                                extraArgs + " >" + (root / "console.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileText(root / "console.txt");
        return ReadFileText(root / "data/outLog.txt");
    }
    fs::path Data(const std::string& rel) const { return root / "data/Data" / rel; }
    fs::path root;
};

}  // namespace

// Frames of a fixed step, with a click on the lobby's Fish button once the lobby stands.
constexpr const char* kOpenFish = "--fixed-step 0.0333 --click 640,300@20";

TEST_F(SampleBoot, ReleasesOnceLoadsTheHallAndReleasesAgainForANewBuild) {
    std::string log = Boot(60, kOpenFish);
    for (const char* file : {"Assets.ini", "hall_ui.u3d", "hall_lua.u3d", "Fish/FishAssets.ini", "Fish/fish_ui.u3d",
                             "Fish/fish_lua.u3d"}) {
        EXPECT_TRUE(fs::exists(Data(file))) << file << "\n" << log;
    }
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), kBuildTime);
    EXPECT_NE(log.find("Load Multiple Bundles, Module = Hall, AB Count = 2, isEncrypted = True"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("bundle = null"), std::string::npos) << log;
    EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
    // The scripts' entry module ran from the hall's script archive, built the lobby from the
    // template archive with a button per packed game; its click loaded the game module, whose
    // own scripts then ran.
    for (const char* line :
         {"Sample hall: Main.GameInit", "Sample hall: Welcome to the sample hall",
          "Sample hall: lobby built with 5 children", "Sample hall: button for Fish", "Sample hall: paused",
          "Sample hall: opening Fish", "Sample hall: Fish module ok", "Sample game Fish: started, panel built"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }

    // Same build: the release is skipped (an old time stamp survives).
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(Data("hall_ui.u3d"), old);
    log = Boot(60, kOpenFish);
    EXPECT_EQ(fs::last_write_time(Data("hall_ui.u3d")), old);
    EXPECT_NE(log.find("Sample game Fish: started, panel built"), std::string::npos) << log;
    // Same build and package, but --fresh: released again.
    Boot(150, "--fresh");
    EXPECT_NE(fs::last_write_time(Data("hall_ui.u3d")), old);
    fs::last_write_time(Data("hall_ui.u3d"), old);

    // Another build's marker: released again, marker rewritten.
    HallFramework::WriteFileAtomically(Data("buildtime.txt"), std::string_view("2025-01-01 00:00:00"));
    Boot();
    EXPECT_NE(fs::last_write_time(Data("hall_ui.u3d")), old);
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), kBuildTime);
}

TEST_F(SampleBoot, TheFishPanelsBackButtonReturnsToTheLobbyAndTheModuleLoadsOnce) {
    const std::string log = Boot(100, std::string(kOpenFish) + " --click 104,664@50 --click 640,300@70");
    for (const char* line : {"Sample game Fish: back", "Sample hall: back in the lobby"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // The second visit starts the loaded module again.
    auto first = log.find("Sample game Fish: started, panel built");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("Sample game Fish: started, panel built", first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("Sample hall: Fish module ok"), log.rfind("Sample hall: Fish module ok")) << log;
}

TEST_F(SampleBoot, TheHallAsksTheDesktopActivityAndBuysThroughIt) {
    const std::string log = Boot();
    for (const char* line :
         {"Sample hall: device desktop-", "[DesktopActivity] vibrate(40) recorded",
          "GooglePlayUtil.RequestPay:sample-order-1", "Sample hall: purchase requested, code 0",
          "Sample hall: purchase answered for gold.100, token received", "GooglePlayUtil.RequestConsume:gold.100",
          "Sample hall: consume answered {\"code\":0,\"sku\":\"gold.100\"}"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.find("desktop-token"), std::string::npos) << "the purchase token is never logged\n" << log;
}

TEST_F(SampleBoot, AnArchiveThePackageDoesNotShipIsPassedOverAndReportedByTheLoad) {
    fs::remove(root / "package/hall_ui.u3d");
    std::string log = Boot();
    EXPECT_EQ(log.find("Release failed"), std::string::npos) << log;
    EXPECT_NE(log.find("Load Multiple Bundles, file not exist, file = = " + Data("hall_ui.u3d").string()),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFileText(Data("buildtime.txt")), kBuildTime) << "a key not shipped counts as released";

    // The next start releases nothing: a newer archive in the data folder survives.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(Data("hall_lua.u3d"), old);
    log = Boot();
    EXPECT_EQ(fs::last_write_time(Data("hall_lua.u3d")), old);
    EXPECT_NE(log.find("Sample hall: Main.GameInit"), std::string::npos) << log;
}

TEST_F(SampleBoot, ABadReReleaseLeavesThePreviousReleaseBooting) {
    Boot();
    ASSERT_EQ(ReadFileText(Data("buildtime.txt")), kBuildTime);
    // A damaged package under a new build's marker.
    const std::string whole = ReadFileText(root / "package/hall_lua.u3d");
    HallFramework::WriteFileAtomically(root / "package/hall_lua.u3d",
                                       std::string_view(whole).substr(0, whole.size() / 2));
    HallFramework::WriteFileAtomically(Data("buildtime.txt"), std::string_view("2025-01-01 00:00:00"));
    const std::string log = Boot();
    EXPECT_NE(log.find("hall_lua.u3d does not match its manifest"), std::string::npos) << log;
    EXPECT_EQ(ReadFileText(Data("hall_lua.u3d")), whole) << "the previous release stays whole";
    EXPECT_NE(log.find("Sample hall: Main.GameInit"), std::string::npos) << "and boots\n" << log;
    EXPECT_FALSE(fs::exists(Data("buildtime.txt"))) << "the next start releases again";
    for (const auto& e : fs::recursive_directory_iterator(root / "data")) {
        EXPECT_EQ(e.path().string().find(".partial"), std::string::npos) << e.path();
    }
}

TEST_F(SampleBoot, TemporariesOfKilledReleasesAreGoneAfterTheNextStart) {
    // A large archive keeps the release busy for many frames.
    HallFramework::WriteFileAtomically(root / "package/big.u3d", std::string(24 << 20, 'b'));
    const std::string manifest = ReadFileText(root / "package/Assets.ini");
    HallFramework::WriteFileAtomically(root / "package/Assets.ini", manifest + "big.u3d=1\n");
    const std::string data = (root / "data").string();
    const std::string package = (root / "package").string();
    int sawTemporary = 0;
    for (int kill = 0; kill < 4; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execl(HALL_EXECUTABLE, HALL_EXECUTABLE, "--package", package.c_str(), "--data", data.c_str(), "--frames",
                    "100000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Kill it once its release has left a temporary behind (or after a bounded wait).
        for (int i = 0; i < 400; ++i) {
            bool found = false;
            std::error_code ec;
            for (fs::recursive_directory_iterator it(root / "data", ec), end; !ec && it != end; it.increment(ec)) {
                found = found || it->path().string().find(".partial-") != std::string::npos;
            }
            if (found) {
                ++sawTemporary;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_GT(sawTemporary, 0) << "the kills hit a release in progress";
    const std::string log = Boot(200);
    ASSERT_TRUE(fs::exists(Data("big.u3d"))) << log;
    EXPECT_EQ(fs::file_size(Data("big.u3d")), 24u << 20) << "released whole once a start was not killed";
    for (const auto& e : fs::recursive_directory_iterator(root / "data")) {
        EXPECT_EQ(e.path().string().find(".partial"), std::string::npos) << e.path();
    }
}
