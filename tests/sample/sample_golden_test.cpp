// Pictures of the sample hall taken by the executable itself, headless on the software
// rasteriser with a fixed step: the lobby, and the Fish panel after a click on the lobby's Fish
// button. The click is replayed through --click at the button's place (its centre at 640,300 from
// the bottom-left of the 1280x720 screen); the back button (104,664) returns to the lobby.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/formats/file_io.h"
#include "tests/golden/golden.h"

namespace fs = std::filesystem;

namespace {

class SampleGolden : public ::testing::Test {
protected:
    void SetUp() override {
        golden::ForceSoftwareRendering();
        root = fs::temp_directory_path() / ("sample_golden_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // The picture of frame `frames` of a fresh boot with `extraArgs`.
    golden::Image Snapshot(int frames, const std::string& extraArgs, std::string& log, const std::string& env = "") {
        const fs::path png = root / "frame.png";
        const std::string cmd = env + " " + std::string(HALL_EXECUTABLE) + " --package " + SAMPLE_PACKAGE + " --data " +
                                (root / "data").string() + " --frames " + std::to_string(frames) +
                                " --fixed-step 0.0333 --snapshot " + png.string() + " " + extraArgs + " >" +
                                (root / "console.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        log = HallFramework::ReadFileText(root / "console.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        golden::Image image;
        EXPECT_TRUE(golden::ReadPng(png.string(), image)) << log;
        return image;
    }
    fs::path root;
};

TEST_F(SampleGolden, Lobby) {
    // The same picture whatever number of threads the rasteriser uses.
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        std::string log;
        golden::Image lobby = Snapshot(30, "", log, std::string("LP_NUM_THREADS=") + threads);
        EXPECT_NE(log.find("Sample hall: button for Fish"), std::string::npos) << log;
        EXPECT_TRUE(golden::MatchesGolden(lobby, "sample_lobby"));
    }
}

TEST_F(SampleGolden, FishPanelAfterAClickOnItsButton) {
    std::string log;
    golden::Image panel = Snapshot(40, "--click 640,300@20", log);
    EXPECT_NE(log.find("Sample game Fish: started, panel built"), std::string::npos) << log;
    EXPECT_TRUE(golden::MatchesGolden(panel, "sample_fish_panel"));
}

TEST_F(SampleGolden, TheBackButtonReturnsToTheSameLobby) {
    std::string log;
    golden::Image back = Snapshot(70, "--click 640,300@20 --click 104,664@50", log);
    EXPECT_NE(log.find("Sample hall: back in the lobby"), std::string::npos) << log;
    EXPECT_TRUE(golden::MatchesGolden(back, "sample_lobby"));
}

}  // namespace
