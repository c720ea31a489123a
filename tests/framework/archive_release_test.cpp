/*
 * Runs ArchiveRelease over a throwaway folder tree and checks what it copies from pkg to data,
 * what it refuses and what it leaves behind. The fixture writes a small package with a hall
 * manifest and one game, gathers log messages in errors, and builds releases that are driven by
 * RunToEnd, or by Step where the number of steps matters. The rule behind most tests is all or
 * nothing: new files appear in data at the end of a good run, and a failed run leaves the previous
 * archives and manifest there. Tests that log in several rounds clear errors between them, since
 * the handler just appends.
 */
#include "framework/archive_release.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/debug.h"
#include "framework/formats/file_io.h"
#include "temp_dir.h"

using namespace HallFramework;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The size and CRC-32 field hallpack writes for a file's content.
std::string Sum(const std::string& content) {
    // The inner call with Z_NULL returns zlib's starting value, and the outer one runs over the
    // content. For "ui-archive" the result is "10," followed by eight hex digits.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
    // Eight hex digits and the terminating zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    return std::to_string(content.size()) + "," + hex;
}

class ArchiveReleaseTest : public ::testing::Test {
protected:
    // The handler captures this, so it must not be called after the fixture is gone; TearDown
    // resets Debug for that reason. The reset here keeps messages and handlers of earlier tests
    // out of errors.
    void SetUp() override {
        engine::Debug::ResetForTests();
        engine::Debug::AddThreadedHandler([this](const std::string& m, const std::string&, engine::LogType) {
            // Log calls may arrive on more than one thread, and two appends at once would corrupt
            // the string.
            std::lock_guard lock(mutex);
            errors += m + "\n";
        });
        // The values are deliberately loose: "lua-archive" is 11 bytes but listed as 20,bb, and
        // tests using this manifest still expect success. Tests that need the content checked
        // build the field with Sum.
        Put("pkg/Assets.ini", "[Encryption]\nhall_ui.u3d=10,aa\nhall_lua.u3d=20,bb\nreadme.txt=1\n");
        Put("pkg/hall_ui.u3d", "ui-archive");
        Put("pkg/hall_lua.u3d", "lua-archive");
        Put("pkg/readme.txt", "not an archive");
        Put("pkg/Fish/FishAssets.ini", "fish_ui.u3d=1\n");
        Put("pkg/Fish/fish_ui.u3d", "fish-archive");
    }
    void TearDown() override { engine::Debug::ResetForTests(); }
    // Paths are relative to the temporary root, so the same helper fills pkg, data and places
    // outside both. An existing file is replaced, and the stream closes at the end of the
    // statement, so the content is on file before a release reads it.
    void Put(const std::string& rel, const std::string& text) {
        fs::create_directories((tmp.path() / rel).parent_path());
        std::ofstream(tmp.path() / rel, std::ios::binary) << text;
    }
    std::string Data(const std::string& rel) { return ReadFileText(tmp.path() / "data" / rel); }
    // Release() covers the hall and Fish; Release({}) passes an empty game list and so covers the
    // hall alone.
    ArchiveRelease Release(std::vector<std::string> games = {"Fish"}, ManifestLimits limits = {}) {
        return ArchiveRelease(tmp.path() / "pkg", tmp.path() / "data", std::move(games), limits);
    }
    // Matches ".partial" anywhere in the path, so it also finds files that merely look like
    // temporaries. The early return is needed because the directory iterator throws when data does
    // not exist, as after a refused first release.
    std::vector<std::string> Temporaries() {
        std::vector<std::string> found;
        if (!fs::exists(tmp.path() / "data")) return found;
        for (const auto& e : fs::recursive_directory_iterator(tmp.path() / "data")) {
            if (e.path().string().find(".partial") != std::string::npos) found.push_back(e.path().string());
        }
        return found;
    }
    // A good release of a package whose manifest carries hallpack's sizes and checksums.
    void ReleaseGoodPackage() {
        // The trailing ",base" on the second line shows that a further field after the checksum
        // does not upset the check.
        Put("pkg/Assets.ini", "hall_ui.u3d=" + Sum("ui-archive") + "\nhall_lua.u3d=" + Sum("lua-archive") + ",base\n");
        auto release = Release({});
        release.RunToEnd();
        ASSERT_FALSE(release.Failed()) << errors;
        errors.clear();
    }
    TempDir tmp;
    std::mutex mutex;
    std::string errors;
};

}  // namespace

TEST_F(ArchiveReleaseTest, CopiesTheHallAndPackedGamesAndSwitchesThemAtTheEnd) {
    auto release = Release();
    release.RunToEnd();
    EXPECT_FALSE(release.Failed()) << errors;
    EXPECT_EQ(release.CopiedFiles(), 5) << "2 manifests and 3 archives; readme.txt is no archive";
    // The order is part of the check: a manifest comes before its archives, archives follow their
    // manifest's order, and the hall precedes the game.
    EXPECT_EQ(release.ReleasedFiles(), (std::vector<std::string>{"Assets.ini", "hall_ui.u3d", "hall_lua.u3d",
                                                                 "Fish/FishAssets.ini", "Fish/fish_ui.u3d"}));
    EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive");
    EXPECT_EQ(Data("Fish/fish_ui.u3d"), "fish-archive");
    EXPECT_FALSE(fs::exists(tmp.path() / "data/readme.txt"));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ArchiveReleaseTest, NothingIsSwitchedBeforeTheLastFileIsIn) {
    Put("pkg/big.u3d", std::string(3 << 20, 'b'));  // three pieces of copying
    Put("pkg/Assets.ini", "hall_ui.u3d=1\nbig.u3d=2\n");
    Put("data/hall_ui.u3d", "previous release");
    auto release = Release({});
    int steps = 0;
    // A zero budget makes a step do as little as it can. Step returns true while work remains, so
    // the loop body sees the state before the switch, and the call that returns false is not
    // counted in steps.
    while (release.Step(0us)) {
        ++steps;
        EXPECT_EQ(Data("hall_ui.u3d"), "previous release") << "after step " << steps;
    }
    EXPECT_GE(steps, 4) << "a big file is copied a piece per step, not in one frame";
    EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive");
    EXPECT_EQ(Data("big.u3d").size(), 3u << 20);
}

TEST_F(ArchiveReleaseTest, KeysPassedOverCostNoFrame) {
    std::string manifest;
    for (int i = 0; i < 50000; ++i) manifest += "file" + std::to_string(i) + ".txt=1\n";
    // The two archive keys come last, so the release has to get through all 50,000 others first.
    // One exists and is copied, the other is missing from the package and must not cost extra
    // frames either.
    Put("pkg/Assets.ini", manifest + "hall_ui.u3d=1\nmissing.u3d=1\n");
    auto release = Release({});
    int frames = 0;
    // A budget no machine exhausts here, so the count shows what ends a frame, not how fast it ran.
    while (release.Step(60s)) ++frames;
    EXPECT_LE(frames, 3) << "50,000 keys that are no archive, not 50,000 frames";
    EXPECT_FALSE(release.Failed()) << errors;
    EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive");
}

TEST_F(ArchiveReleaseTest, AKeyThePackageDoesNotShipIsPassedOver) {
    // A missing archive is tolerated, whereas a missing manifest fails the release, as the end of
    // ABadReleaseLeavesThePreviousOneWhole shows.
    Put("pkg/Assets.ini", "hall_ui.u3d=1\ngone.u3d=2\n");
    auto release = Release({});
    release.RunToEnd();
    EXPECT_FALSE(release.Failed()) << errors;
    EXPECT_EQ(errors, "") << "passed over silently";
    EXPECT_EQ(release.CopiedFiles(), 2) << "the manifest and hall_ui.u3d";
    EXPECT_FALSE(fs::exists(tmp.path() / "data/gone.u3d"));
}

TEST_F(ArchiveReleaseTest, ABadReleaseLeavesThePreviousOneWhole) {
    ReleaseGoodPackage();
    // Read from data, not pkg, because the loop below overwrites the package's manifest.
    const std::string goodManifest = Data("Assets.ini");
    // "ui-archivf" still has 10 bytes, so only the CRC gives it away, while "ui-arch" has 7 and
    // fails on size. In the two key cases hall_ui.u3d itself is fine and listed first, yet it must
    // not be switched: one refused key holds back the whole release.
    const struct {
        const char* what;
        std::string manifest;
        std::string ui;
        const char* expected;
    } cases[] = {
        {"bit flip", "hall_ui.u3d=" + Sum("ui-archive") + "\n", "ui-archivf",
         "hall_ui.u3d does not match its manifest: 10 bytes, CRC"},
        {"cut", "hall_ui.u3d=" + Sum("ui-archive") + "\n", "ui-arch",
         "hall_ui.u3d does not match its manifest: 7 bytes"},
        {"escaping key", "hall_ui.u3d=1\n../escape.u3d=2\n", "ui-archive v2",
         "Release refused manifest key ../escape.u3d"},
        {"absolute key", "hall_ui.u3d=1\n/tmp/abs.u3d=2\n", "ui-archive v2",
         "Release refused manifest key /tmp/abs.u3d"},
    };
    // Both pkg/../escape.u3d and data/../escape.u3d name this file. It has to exist, or the key
    // might be passed over as one the package does not ship instead of being refused.
    Put("escape.u3d", "outside");
    for (const auto& c : cases) {
        errors.clear();
        Put("pkg/Assets.ini", c.manifest);
        Put("pkg/hall_ui.u3d", c.ui);
        auto release = Release({});
        release.RunToEnd();
        EXPECT_TRUE(release.Failed()) << c.what;
        EXPECT_NE(errors.find(c.expected), std::string::npos) << c.what << ": " << errors;
        EXPECT_TRUE(release.ReleasedFiles().empty()) << c.what;
        EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive") << c.what << ": the previous release stays";
        EXPECT_EQ(Data("Assets.ini"), goodManifest) << c.what;
        EXPECT_TRUE(Temporaries().empty()) << c.what;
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
    // The path exists, so the key is not passed over like a missing file; the copy is tried and
    // fails.
    fs::create_directories(tmp.path() / "pkg/hall_ui.u3d");  // unreadable as a file
    auto release = Release({});
    release.RunToEnd();
    EXPECT_TRUE(release.Failed());
    EXPECT_EQ(Data("hall_ui.u3d"), "previous build's archive");
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ArchiveReleaseTest, StaleTemporariesOfKilledReleasesGoWhenAReleaseStarts) {
    // Temporaries are named after their target with ".partial-", a process id and a number. This
    // one carries the running process's id, so it may belong to a live writer and must survive.
    const std::string own = "data/hall_lua.u3d.partial-" + std::to_string(::getpid()) + "-7";
    for (const char* stale : {"data/hall_ui.u3d.partial-999999-3", "data/Fish/fish_ui.u3d.partial-12-0",
                              "data/other.ini.partial-4242-11"}) {
        Put(stale, std::string(1000, 'x'));
    }
    Put(own, "a writer of this process");
    Put("data/keep.partial.txt", "not a temporary");
    Put("data/Fish/module.u3d", "a game module's archive");
    auto release = Release();
    // The count is there before the first step, so the clean-up happens in the constructor. It
    // reaches the Fish folder and also other.ini, which no manifest lists.
    EXPECT_EQ(release.RemovedTemporaries(), 3);
    release.RunToEnd();
    EXPECT_FALSE(release.Failed()) << errors;
    auto left = Temporaries();
    // Directory iteration has no fixed order, so the list is sorted to match the expected one.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{(tmp.path() / own).string(), (tmp.path() / "data/keep.partial.txt").string()}));
    EXPECT_EQ(Data("Fish/module.u3d"), "a game module's archive") << "files the manifest does not list stay";
}

TEST_F(ArchiveReleaseTest, LinksOutOfThePackageAreRefused) {
    Put("secret.u3d", "a system file");
    fs::remove(tmp.path() / "pkg/hall_lua.u3d");
    // The link's target lies beside pkg, in the temporary root. The regular file had to go first,
    // since create_symlink fails on an existing path.
    fs::create_symlink(tmp.path() / "secret.u3d", tmp.path() / "pkg/hall_lua.u3d");
    auto release = Release({});
    release.RunToEnd();
    EXPECT_TRUE(release.Failed());
    EXPECT_NE(errors.find("Release refused hall_lua.u3d: it links outside the package"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(tmp.path() / "data/hall_lua.u3d"));

    // A link that stays inside the package is followed.
    fs::remove(tmp.path() / "pkg/hall_lua.u3d");
    fs::create_symlink(tmp.path() / "pkg/hall_ui.u3d", tmp.path() / "pkg/hall_lua.u3d");
    errors.clear();
    auto again = Release({});
    again.RunToEnd();
    EXPECT_FALSE(again.Failed()) << errors;
    EXPECT_EQ(Data("hall_lua.u3d"), "ui-archive");
    // The archive's bytes are copied, not the link, so data does not depend on the package staying
    // in place.
    EXPECT_FALSE(fs::is_symlink(tmp.path() / "data/hall_lua.u3d"));
}

TEST_F(ArchiveReleaseTest, OversizedManifestsAreRefusedWithOneLine) {
    // Limits small enough to pass with short input: the first case has four keys against three,
    // and the second has a line of 5000 + 6 = 5006 bytes, its newline not counted.
    ManifestLimits limits;
    limits.maxKeys = 3;
    limits.maxLineBytes = 100;
    const struct {
        std::string manifest;
        const char* expected;
    } cases[] = {
        {"a.u3d=1\nb.u3d=1\nc.u3d=1\nd.u3d=1\n", "refused: more than 3 keys"},
        {"hall_ui.u3d=1\n" + std::string(5000, 'k') + ".u3d=1\n",
         "refused: line 2 holds 5006 bytes, over the limit of 100"},
    };
    for (const auto& c : cases) {
        errors.clear();
        Put("pkg/Assets.ini", c.manifest);
        auto release = Release({}, limits);
        release.RunToEnd();
        EXPECT_TRUE(release.Failed());
        EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
        // The handler ends each message with a newline, so this counts the messages logged.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_LT(errors.size(), 300u) << "the long line is not logged";
        EXPECT_FALSE(fs::exists(tmp.path() / "data/hall_ui.u3d"));
    }
}

// A line without "=" is harmless enough to skip with a message, unlike a refused key or an
// exceeded limit, which fail the release.
TEST_F(ArchiveReleaseTest, GarbageManifestLinesAreReportedAndSkipped) {
    Put("pkg/Assets.ini", "hall_ui.u3d=1\n%%% garbage %%%\n");
    auto release = Release({});
    release.RunToEnd();
    EXPECT_FALSE(release.Failed());
    EXPECT_NE(errors.find("line 2 ignored (no \"=\"): %%% garbage %%%"), std::string::npos) << errors;
    EXPECT_EQ(Data("hall_ui.u3d"), "ui-archive");
}
