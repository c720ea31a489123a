/*
 * Checks when BuildTimeMarker asks for a new release, using real files in a folder of the test's
 * own. The marker holds the build text, and packageid.txt beside it holds the package id if one is
 * given. The expected order is CheckNeedsRelease, then the release, then WriteIfMissing: the check
 * deletes a stale marker, and the write leaves an existing one alone.
 */
#include "framework/formats/build_marker.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "framework/formats/file_io.h"

using namespace HallFramework;
namespace fs = std::filesystem;

namespace {
class BuildMarkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart; the remove_all below clears what an
        // earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("marker_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& text) { std::ofstream(dir / "buildtime.txt", std::ios::binary) << text; }
    fs::path dir;
    const std::string build = "2026-05-29 19:23:55";
};
}  // namespace

TEST_F(BuildMarkerTest, DecidesWhetherToReleaseAndDeletesStaleMarkers) {
    BuildTimeMarker marker(dir / "buildtime.txt", build);
    EXPECT_TRUE(marker.CheckNeedsRelease()) << "missing";

    Write(build);
    EXPECT_FALSE(marker.CheckNeedsRelease()) << "same build";
    EXPECT_TRUE(fs::exists(marker.Path()));

    // The comparison is exact: a trailing newline or an empty file counts as another build. Write
    // puts the marker back in each round because the check before deleted it.
    for (const std::string& other : {build + "\n", std::string("2026-01-01 00:00:00"), std::string()}) {
        Write(other);
        EXPECT_TRUE(marker.CheckNeedsRelease()) << other;
        EXPECT_FALSE(fs::exists(marker.Path())) << "a stale marker must go before the release";
    }
}

TEST_F(BuildMarkerTest, WriteCreatesExactTextAndLeavesAnExistingMarker) {
    BuildTimeMarker marker(dir / "buildtime.txt", build);
    marker.WriteIfMissing();
    EXPECT_EQ(ReadFileText(marker.Path()), build);
    EXPECT_EQ(ReadFileText(marker.Path()).size(), 19u);

    // Even a marker with other text is kept, so a stale one is replaced only if CheckNeedsRelease
    // has removed it first.
    Write("older");
    marker.WriteIfMissing();
    EXPECT_EQ(ReadFileText(marker.Path()), "older");
    EXPECT_FALSE(fs::exists(dir / "buildtime.txt.partial"));
}

TEST_F(BuildMarkerTest, AnotherPackageUnderTheSameBuildReleasesOnce) {
    BuildTimeMarker first(dir / "buildtime.txt", build, "package-a");
    EXPECT_TRUE(first.CheckNeedsRelease());
    first.WriteIfMissing();
    EXPECT_EQ(ReadFileText(dir / "buildtime.txt"), build) << "the marker keeps its exact text";
    EXPECT_EQ(ReadFileText(dir / "packageid.txt"), "package-a");
    EXPECT_FALSE(first.CheckNeedsRelease()) << "same build, same package";

    BuildTimeMarker repacked(dir / "buildtime.txt", build, "package-b");
    // The build text still matches; the differing id alone forces the release and removes the
    // marker.
    EXPECT_TRUE(repacked.CheckNeedsRelease());
    EXPECT_FALSE(fs::exists(dir / "buildtime.txt"));
    repacked.WriteIfMissing();
    EXPECT_FALSE(repacked.CheckNeedsRelease());

    // A marker written by a host that knew no package id (or a lost id file) releases once.
    fs::remove(dir / "packageid.txt");
    EXPECT_TRUE(repacked.CheckNeedsRelease());
}
