// The log dump: its exact text, its name, and a save that is whole or leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "debug_view_fixture.h"
#include "devtools/debug_log_environment.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"

using namespace devtoolstest;
using Assets::Common::Tool::DebugLogEnvironment;
using Assets::Common::Tool::SetDebugLogEnvironmentProvider;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    // Binary mode keeps the byte order mark and the line ends as they were written. A file that
    // cannot be opened reads as an empty text.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    // directory_iterator throws on a folder that does not exist, so a missing one is reported as
    // having no files.
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // The order in which a folder lists its files is unspecified. Sorting makes the result
    // comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The name that follows from the fixture's pinned time with clockOffset 0.
const char* kName = "DebugLog_20261230_140307.txt";

class DumpTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        root = fs::temp_directory_path() / ("debugview_dump_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // Two levels deep and not created here, so a save has to make the parent folders itself.
        folder = root / "persistent" / "data";
        UseFolder(folder);
    }
    void TearDown() override {
        SetDebugLogEnvironmentProvider(nullptr);
        ConsoleTest::TearDown();
        fs::remove_all(root);
    }
    void UseFolder(const fs::path& f) {
        // f is copied into the provider, which outlives this call and is asked later, when a save
        // runs.
        SetDebugLogEnvironmentProvider([f] {
            return DebugLogEnvironment{f.string(), "Android", "TestEngine", "2022.3.1f1", "Pixel 7"};
        });
    }
    std::vector<std::string> Messages() {
        // The messages are copied under the lock, so the caller can compare them after it has been
        // released.
        std::lock_guard lock(view->_logLock);
        std::vector<std::string> out;
        for (const auto& e : view->_logInformations) out.push_back(e.message);
        return out;
    }

    fs::path root, folder;
};

}  // namespace

TEST_F(DumpTest, WritesTheHeaderAndEntriesExactly) {
    engine::Debug::Write(engine::LogType::Log, "hello", "");
    engine::Debug::Write(engine::LogType::Error, "boom", "at A()\nat B()\n");
    {
        std::lock_guard lock(view->_logLock);
        // Set by hand to give the header a figure other than 0 without logging more than 1200
        // messages.
        view->_droppedLogCount = 7;
    }
    view->SaveLogToFile();
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{kName});  // folder made, no temporary left
    const std::string expected =
        "\xEF\xBB\xBF"
        "=== Debug Log ===\n"
        "Time: 2026-12-30 14:03:07\n"
        "Platform: Android\n"
        "TestEngine Version: 2022.3.1f1\n"
        "Device: Pixel 7\n"
        "Cached Logs: 2 / 1200\n"
        "Dropped Old Logs: 7\n"
        "=================\n"
        "\n"
        "[Info] [14:03:07] hello\n"
        "\n"
        "[Error] [14:03:07] boom\n"
        "at A()\nat B()\n\n"
        "\n";
    // An empty stack adds no line, so "hello" is followed by one blank line. A stack is written as
    // it stands, then a line break and the blank line, which is why the second entry ends in three
    // breaks.
    EXPECT_EQ(ReadAll(folder / kName), expected);
    const auto messages = Messages();
    // The dump says 2 while the store now holds 3. The line with the path is logged after the
    // entries were copied, so a save does not contain its own message.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], "日志已保存到: " + fs::absolute(folder / kName).string());
}

TEST_F(DumpTest, AnEmptyStoreGivesTheHeaderOnly) {
    view->SaveLogToFile();
    const std::string text = ReadAll(folder / kName);
    EXPECT_NE(text.find("Cached Logs: 0 / 1200\nDropped Old Logs: 0\n=================\n\n"), std::string::npos);
    // The last 19 characters are the 17 equals signs and two line breaks, so nothing follows the
    // header.
    EXPECT_EQ(text.substr(text.size() - 19), "=================\n\n");
}

TEST_F(DumpTest, TwoSavesInOneSecondShareTheNameAndTheSecondReplacesTheFirst) {
    view->SaveLogToFile();
    engine::Debug::Log("later");
    view->SaveLogToFile();
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{kName});
    EXPECT_NE(ReadAll(folder / kName).find("] later\n"), std::string::npos);
    // One second more makes the time 14:03:08 and so gives the dump a name of its own.
    clockOffset = 1;
    view->SaveLogToFile();
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{kName, "DebugLog_20261230_140308.txt"}));
}

TEST_F(DumpTest, AFolderThatCannotBeMadeFailsWithALogLineAndNoFile) {
    fs::create_directories(root);
    std::ofstream(root / "blocker") << "a file where the folder should be";
    // A folder cannot be created below a regular file, so the save fails before there is anything
    // to write to.
    UseFolder(root / "blocker" / "data");
    engine::Debug::Log("entry");
    view->SaveLogToFile();
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    // Just the prefix is compared, since the rest is the error's own wording.
    EXPECT_EQ(messages[1].rfind("保存日志失败: ", 0), 0u) << messages[1];
    std::lock_guard lock(view->_logLock);
    EXPECT_EQ(view->_logInformations[1].type, "Error");
}

TEST_F(DumpTest, AFailedWriteKeepsTheOlderDumpWholeAndLeavesNoTemporary) {
    engine::Debug::Log("first");
    view->SaveLogToFile();
    const std::string older = ReadAll(folder / kName);
    // The temporary cannot be created: something else occupies its name.
    fs::create_directories(folder / (std::string(kName) + ".tmp") / "occupied");
    engine::Debug::Log("second");
    // The dump is written to the name with ".tmp" and then renamed. A folder sits at that name, so
    // opening fails while the older dump is still untouched.
    view->SaveLogToFile();
    EXPECT_EQ(ReadAll(folder / kName), older);
    EXPECT_EQ(Messages().back().rfind("保存日志失败: ", 0), 0u);
    // Clears the temporary's name so that the next save gets as far as the rename.
    fs::remove_all(folder / (std::string(kName) + ".tmp"));

    // The rename cannot replace a folder: the written temporary is removed again.
    fs::remove(folder / kName);
    fs::create_directories(folder / kName / "occupied");
    view->SaveLogToFile();
    // The one entry left is the folder that blocked the rename, so the temporary file was removed
    // after the failure.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{kName});
    EXPECT_TRUE(fs::is_directory(folder / kName));
    EXPECT_EQ(Messages().back().rfind("保存日志失败: ", 0), 0u);
}

TEST_F(DumpTest, ByDefaultTheDumpGoesToTheApplicationsPersistentDataFolder) {
    // Without a provider the values come from engine::Application, so the path and platform set
    // below decide where the dump goes and what its header says.
    SetDebugLogEnvironmentProvider(nullptr);
    engine::Application::set_persistentDataPath((root / "app-data").string());
    engine::Application::set_platform(engine::RuntimePlatform::IPhonePlayer);
    view->SaveLogToFile();
    const std::string text = ReadAll(root / "app-data" / kName);
    EXPECT_NE(text.find("\nPlatform: IPhonePlayer\n"), std::string::npos);
}
