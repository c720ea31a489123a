/*
 * Checks Util's file helpers, its platform-dependent paths, its log lines and its preference
 * access. File tests each work in their own temporary folder and use Put and Get for raw bytes, so
 * that Util's encoding rules are compared with what is really on disk. The path, log and
 * failed-write tests change process-wide state, such as the platform, the log switch or the file
 * size limit. Paths are computed ahead, so a changed platform or root needs RecomputePaths before
 * they are read.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/device/player_prefs.h"
#include "framework/util.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using HallFramework::Bytes;
using HallFramework::Util;

namespace {

void Put(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(UtilFiles, ReadWriteAndFolders) {
    TempDir tmp;
    const std::string file = tmp.str("a/b/c.txt");
    EXPECT_FALSE(Util::HasFile(file));
    // A missing file reads as an empty string, while ReadBytes gives no value, which tells missing
    // from empty.
    EXPECT_EQ(Util::ReadFile(file), "");
    EXPECT_FALSE(Util::ReadBytes(file));

    Util::WriteFile(file, "中文");
    EXPECT_EQ(Get(file), "中文");  // no byte-order mark
    Put(tmp.path() / "bom.txt", "\xEF\xBB\xBFtext");
    EXPECT_EQ(Util::ReadFile(tmp.str("bom.txt")), "text");
    // Little-endian UTF-16: FF FE is the mark, 60 4F is U+4F60 and 61 00 is the letter a. The
    // literal is split because \x4Fa would be read as one hex escape, and the length 6 is given
    // because the text holds a zero byte.
    Put(tmp.path() / "utf16.txt", std::string("\xFF\xFE\x60\x4F"
                                              "a\0",
                                              6));
    EXPECT_EQ(Util::ReadFile(tmp.str("utf16.txt")), "你a");

    Util::WriteBytes(tmp.str("bin/x.bin"), Bytes{0, 1, 255});
    EXPECT_EQ(*Util::ReadBytes(tmp.str("bin/x.bin")), (Bytes{0, 1, 255}));
    Util::WriteAllLines(tmp.str("lines.txt"), {"a", "b"});
    EXPECT_EQ(Get(tmp.path() / "lines.txt"), "a\nb\n");

    Util::CreateDirectory(tmp.str("made/"));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "made"));
    // Without a trailing slash the last part counts as a file name, so just its parent folder is
    // made.
    Util::CreateDirectory(tmp.str("made2/file"));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "made2"));
    EXPECT_FALSE(fs::exists(tmp.path() / "made2/file"));

    Util::DeleteFile(file);
    Util::DeleteFile(file);  // missing: nothing happens
    EXPECT_FALSE(fs::exists(file));
    Util::DeleteDirectory(tmp.str("a"));
    EXPECT_FALSE(fs::exists(tmp.path() / "a"));
}

TEST(UtilFiles, RenameRemoveAndClear) {
    TempDir tmp;
    Put(tmp.path() / "src", "new");
    Put(tmp.path() / "dst", "old");
    EXPECT_TRUE(Util::RenameFile(tmp.str("src"), tmp.str("dst")));
    EXPECT_EQ(Get(tmp.path() / "dst"), "new");
    EXPECT_FALSE(fs::exists(tmp.path() / "src"));

    // A missing source answers true and leaves the target alone.
    EXPECT_TRUE(Util::RenameFile(tmp.str("src"), tmp.str("dst")));
    EXPECT_EQ(Get(tmp.path() / "dst"), "new");
    Put(tmp.path() / "src2", "x");
    // The target's folder does not exist and is not created, so the move fails and answers false.
    EXPECT_FALSE(Util::RenameFile(tmp.str("src2"), tmp.str("no/such/dir/dst")));

    Util::RemoveFile(tmp.str("dst"));
    EXPECT_FALSE(fs::exists(tmp.path() / "dst"));

    Put(tmp.path() / "c/inner/f", "x");
    Util::ClearDirectory(tmp.str("c"));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "c"));
    EXPECT_TRUE(fs::is_empty(tmp.path() / "c"));
}

TEST(UtilFiles, PatternsSizesAndDigests) {
    TempDir tmp;
    Put(tmp.path() / "d/a.log", "12345");
    Put(tmp.path() / "d/b.log", "123");
    Put(tmp.path() / "d/c.txt", "1");
    Put(tmp.path() / "d/sub/e.log", "1");
    Put(tmp.path() / "d/sub/f.txt", "1");

    auto names = Util::GetAllFileNameWithExtension(tmp.str("d"), "*.log");
    ASSERT_TRUE(names);
    // Directory order is unspecified, so the names are sorted before comparing.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"a.log", "b.log"}));
    EXPECT_FALSE(Util::GetAllFileNameWithExtension(tmp.str("none"), "*.log"));
    // 5 plus 3 bytes; the .log file in sub is not counted, so the sum covers this folder alone.
    EXPECT_EQ(Util::GetFilesSizeEndsWith(tmp.str("d"), ".log"), 8);

    Util::DeleteSomeKindFiles(tmp.str("d"), "*.log", false);
    EXPECT_FALSE(fs::exists(tmp.path() / "d/a.log"));
    EXPECT_TRUE(fs::exists(tmp.path() / "d/sub/e.log"));
    Util::DeleteSomeKindFiles(tmp.str("d"), "*.log", true);
    EXPECT_FALSE(fs::exists(tmp.path() / "d/sub/e.log"));
    EXPECT_TRUE(fs::exists(tmp.path() / "d/sub/f.txt"));

    // Missing folders are created by both.
    Util::DeleteSomeKindFiles(tmp.str("m1"), "*", true);
    EXPECT_TRUE(fs::is_directory(tmp.path() / "m1"));
    EXPECT_EQ(Util::GetFilesSizeEndsWith(tmp.str("m2"), ".x"), 0);
    EXPECT_TRUE(fs::is_directory(tmp.path() / "m2"));

    Put(tmp.path() / "abc", "abc");
    EXPECT_EQ(Util::md5file(tmp.str("abc")), "900150983cd24fb0d6963f7d28e17f72");
    try {
        Util::md5file(tmp.str("missing"));
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("md5file() fail, error:")) << e.what();
    }
}

TEST(UtilFiles, FailedWriteKeepsThePreviousFile) {
    TempDir tmp;
    const std::string file = tmp.str("settings.json");
    Util::WriteFile(file, "good");
    // Writes above 4 KiB fail part-way (EFBIG) in this process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ignoring SIGXFSZ matters because its default action ends the process; ignored, the oversized
    // write returns an error that Util can turn into an exception.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Just the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(Util::WriteFile(file, std::string(100000, 'x')), std::system_error);
    EXPECT_THROW(Util::WriteBytes(file, Bytes(100000, 1)), std::system_error);
    // Restored before the checks so that later writes by the process are not cut off.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(Get(file), "good");
    int entries = 0;
    for (auto& e : fs::directory_iterator(tmp.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);  // no temporary left behind
}

TEST(UtilPaths, RootsFollowThePlatform) {
    using engine::Application;
    using engine::RuntimePlatform;
    Application::set_persistentDataPath("/data/x");
    Application::set_streamingAssetsPath("/pkg");
    Application::set_platform(RuntimePlatform::Android);
    Util::RecomputePaths();
    EXPECT_EQ(Util::dataPath(), "/data/x/Data/");
    EXPECT_EQ(Util::userPath(), "/data/x/UserData/");
    EXPECT_EQ(Util::logPath(), "/data/x/outLog.txt");
    EXPECT_EQ(Util::wwwPath(), "/pkg/");
    EXPECT_EQ(Util::GetPlatform(), "ANDROID");

    Application::set_platform(RuntimePlatform::LinuxPlayer);
    Util::RecomputePaths();
    EXPECT_EQ(Util::wwwPath(), "file:///pkg/");
    EXPECT_EQ(Util::GetPlatform(), "UNKNOWN");
    // GetPlatform follows the platform directly, without RecomputePaths.
    Application::set_platform(RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Util::GetPlatform(), "IOS");
}

TEST(UtilLog, LinesCarryTickAndTagAndObeyTheSwitch) {
    engine::Debug::ResetForTests();
    std::vector<std::pair<std::string, engine::LogType>> lines;
    // The handler captures a local: it must be gone before the next test logs.
    struct RemoveHandler {
        // The id from registration is what the destructor needs, and it runs even when an ASSERT
        // leaves the test early. Declared after lines, the guard is destroyed before it.
        std::uint64_t id;
        ~RemoveHandler() { engine::Debug::RemoveHandler(id); }
    } handler{engine::Debug::AddMainThreadHandler(
        [&](const std::string& m, const std::string&, engine::LogType t) { lines.emplace_back(m, t); })};
    Util::Log("a");
    Util::LogWarning("b");
    Util::LogError("c");
    Util::LogException(std::runtime_error("d"));
    try {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            // The nested exception is logged by its innermost cause, so the expected text is inner
            // and not outer.
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    std::optional<HallFramework::IpAddress> addr;
    Util::ParseIpFromHost("10.1.2.3", addr);  // a literal logs nothing
    Util::hasLog = false;
    Util::Log("silent");
    Util::hasLog = true;

    // Four direct calls and the nested exception make five; the literal address and the silenced
    // line add none.
    ASSERT_EQ(lines.size(), 5u);
    const char* tags[] = {"\t[Log]a", "\t[Warn]b", "\t[Error]c", "\t[Error]d", "\t[Error]inner"};
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string& m = lines[i].first;
        auto tab = m.find('\t');
        ASSERT_NE(tab, std::string::npos);
        EXPECT_GT(tab, 0u);
        // A line is made of digits, a tab, then the tag and text; the part before the tab must be
        // non-empty and purely numeric.
        EXPECT_EQ(m.substr(0, tab).find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(m.substr(tab), tags[i]);
    }
    EXPECT_EQ(lines[1].second, engine::LogType::Warning);
    EXPECT_EQ(lines[2].second, engine::LogType::Log);  // device builds log errors as information
}

TEST(UtilPrefs, StringsThroughTheStore) {
    TempDir tmp;
    // The store lives in the temp folder and is closed before tmp is destroyed and removes it. A
    // key never saved reads as an empty string.
    engine::PlayerPrefs::Open(tmp.path() / "prefs.sqlite");
    EXPECT_EQ(Util::GetFromPrefs("k"), "");
    Util::SaveToPrefs("k", "v");
    EXPECT_EQ(Util::GetFromPrefs("k"), "v");
    engine::PlayerPrefs::Close();
}

}  // namespace
