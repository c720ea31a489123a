/*
 * Checks that the static PlayerPrefs store keeps typed values in a file on disk. The fixture opens
 * a fresh file and later closes and deletes it, while the tests write, close, open the same path
 * again and read back. The open store is process-wide state, so the fixture's tests rely on the
 * Open in SetUp. A failing open is tested without the fixture.
 */
#include "engine/device/player_prefs.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("prefs_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // The "nested" folder does not exist yet, so Open has to create the missing parents.
        file_ = dir_ / "nested" / "prefs.sqlite";
        PlayerPrefs::Open(file_);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    fs::path file_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveReopen) {
    PlayerPrefs::SetInt("count", -42);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("name", "玩家 'x'; DROP TABLE prefs; --");
    PlayerPrefs::SetInt("count", 7);  // overwrite keeps one row
    PlayerPrefs::Close();

    PlayerPrefs::Open(file_);
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "玩家 'x'; DROP TABLE prefs; --");
    EXPECT_TRUE(PlayerPrefs::HasKey("count"));
}

TEST_F(PlayerPrefsTest, MissingKeysAndOtherKindsReadAsDefault) {
    PlayerPrefs::SetString("s", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
    // A key of another kind counts as missing: the caller's default comes back, not 0 or a
    // converted value.
    EXPECT_EQ(PlayerPrefs::GetInt("s", 9), 9);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllAreCommitted) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::Close();
    PlayerPrefs::Open(file_);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    PlayerPrefs::Open(file_);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, WritesAreVisibleToASecondConnectionWithoutSave) {
    // Another process (or a crash and restart) sees every completed write.
    PlayerPrefs::SetString("k", "v");
    PlayerPrefs::Close();
    PlayerPrefs::SetDefaultFolder(file_.parent_path());
    // Holds because SetUp names its file prefs.sqlite, the name DefaultFile adds to the folder.
    EXPECT_EQ(PlayerPrefs::DefaultFile(), file_);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");  // opens the default file lazily
}

TEST(PlayerPrefsOpen, UnwritableFolderIsAClearError) {
    EXPECT_THROW(PlayerPrefs::Open("/proc/no_such_dir/prefs.sqlite"), engine::PrefsError);
}

}  // namespace
