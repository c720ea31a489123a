#include "framework/archive_release.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "engine/core/debug.h"
#include "framework/formats/file_io.h"
#include "temp_dir.h"

using namespace HallFramework;
namespace fs = std::filesystem;

namespace {

class ArchiveReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::ResetForTests();
        engine::Debug::AddThreadedHandler([this](const std::string& m, const std::string&, engine::LogType) {
            std::lock_guard lock(mutex);
            errors += m + "\n";
        });
        Put("pkg/Assets.ini", "[Encryption]\nhall_ui.u3d=10,aa\nhall_lua.u3d=20,bb\nreadme.txt=1\n");
        Put("pkg/hall_ui.u3d", "ui-archive");
        Put("pkg/hall_lua.u3d", "lua-archive");
        Put("pkg/readme.txt", "not an archive");
        Put("pkg/Fish/FishAssets.ini", "fish_ui.u3d=1\n");
        Put("pkg/Fish/fish_ui.u3d", "fish-archive");
    }
    void TearDown() override { engine::Debug::ResetForTests(); }
    void Put(const std::string& rel, const std::string& text) {
        fs::create_directories((tmp.path() / rel).parent_path());
        std::ofstream(tmp.path() / rel, std::ios::binary) << text;
    }
    std::string Data(const std::string& rel) { return ReadFileText(tmp.path() / "data" / rel); }
    ArchiveRelease Release(std::vector<std::string> games = {"Fish"}) {
        return ArchiveRelease(tmp.path() / "pkg", tmp.path() / "data", std::move(games));
    }
    TempDir tmp;
    std::mutex mutex;
    std::string errors;
};

}  // namespace

TEST_F(ArchiveReleaseTest, CopiesTheHallAndPackedGamesOneFilePerStep) {
    auto release = Release();
    int steps = 0;
    while (release.Step()) ++steps;
    EXPECT_EQ(steps, 6) << "2 manifests, 3 archives and 1 passed-over key";
    EXPECT_FALSE(release.Failed()) << errors;
    EXPECT_EQ(release.CopiedFiles(), 5);
    EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive");
    EXPECT_EQ(Data("Fish/fish_ui.u3d"), "fish-archive");
    EXPECT_FALSE(fs::exists(tmp.path() / "data/readme.txt"));
    for (const auto& e : fs::recursive_directory_iterator(tmp.path() / "data")) {
        EXPECT_EQ(e.path().string().find(".partial"), std::string::npos) << e.path();
    }
}

TEST_F(ArchiveReleaseTest, AKeyThePackageDoesNotShipIsPassedOver) {
    Put("pkg/Assets.ini", "hall_ui.u3d=1\ngone.u3d=2\n");
    auto release = Release({});
    release.RunToEnd();
    EXPECT_FALSE(release.Failed()) << errors;
    EXPECT_EQ(errors, "") << "passed over silently";
    EXPECT_EQ(release.CopiedFiles(), 2) << "the manifest and hall_ui.u3d";
    EXPECT_FALSE(fs::exists(tmp.path() / "data/gone.u3d"));
}

TEST_F(ArchiveReleaseTest, EscapingKeysFailTheRelease) {
    const struct {
        const char* manifest;
        const char* expected;
    } cases[] = {
        {"hall_ui.u3d=1\n../escape.u3d=2\n", "Release refused manifest key ../escape.u3d"},
        {"hall_ui.u3d=1\n/tmp/abs.u3d=2\n", "Release refused manifest key /tmp/abs.u3d"},
    };
    for (const auto& c : cases) {
        errors.clear();
        Put("pkg/Assets.ini", c.manifest);
        Put("escape.u3d", "outside");
        auto release = Release({});
        release.RunToEnd();
        EXPECT_TRUE(release.Failed()) << c.manifest;
        EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
        EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive") << "the good archives are still released";
        EXPECT_FALSE(fs::exists(tmp.path() / "data/../escape.u3d.partial"));
    }
    EXPECT_EQ(ReadFileText(tmp.path() / "escape.u3d"), "outside") << "nothing written outside the data folder";

    fs::remove(tmp.path() / "pkg/Assets.ini");
    errors.clear();
    auto release = Release({});
    release.RunToEnd();
    EXPECT_TRUE(release.Failed());
    EXPECT_NE(errors.find("manifest missing in package"), std::string::npos) << errors;
}

TEST_F(ArchiveReleaseTest, AFailedCopyLeavesThePreviousArchiveWhole) {
    Put("data/hall_ui.u3d", "previous build's archive");
    fs::remove(tmp.path() / "pkg/hall_ui.u3d");
    fs::create_directories(tmp.path() / "pkg/hall_ui.u3d");  // unreadable as a file
    auto release = Release({});
    release.RunToEnd();
    EXPECT_TRUE(release.Failed());
    EXPECT_EQ(Data("hall_ui.u3d"), "previous build's archive");
    EXPECT_FALSE(fs::exists(tmp.path() / "data/hall_ui.u3d.partial"));
    EXPECT_EQ(Data("hall_lua.u3d"), "lua-archive");
}

TEST_F(ArchiveReleaseTest, GarbageManifestLinesAreReportedAndSkipped) {
    Put("pkg/Assets.ini", "hall_ui.u3d=1\n%%% garbage %%%\n");
    auto release = Release({});
    release.RunToEnd();
    EXPECT_FALSE(release.Failed());
    EXPECT_NE(errors.find("line 2 ignored (no \"=\"): %%% garbage %%%"), std::string::npos) << errors;
    EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive");
}
