#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <mutex>

#include "engine/core/debug.h"
#include "framework/encryption_file.h"
#include "framework/formats/protected_header.h"
#include "framework/formats/protected_text.h"
#include "framework/formats/xxtea.h"
#include "framework/xxtea_file.h"

using namespace HallFramework;
namespace fs = std::filesystem;

namespace {

class ProtectedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::ResetForTests();
        engine::Debug::AddThreadedHandler([this](const std::string& m, const std::string&, engine::LogType) {
            std::lock_guard lock(mutex);
            // Framework lines read "<tick>\t[Log]text"; keep the text.
            const auto tag = m.find(']');
            logs.push_back(tag == std::string::npos ? m : m.substr(tag + 1));
        });
        dir =
            fs::temp_directory_path() / ("protected_" + std::to_string(::getpid()) + "_" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Whatever went wrong, no log line may carry a key.
        for (const auto& line : logs) {
            EXPECT_EQ(line.find(TALMOREX_EncryptionFile::Key()), std::string::npos) << line;
            EXPECT_EQ(line.find(TALMOREX_XXTeaFile::Key().substr(0, 16)), std::string::npos) << line;
        }
        engine::Debug::ResetForTests();
        fs::remove_all(dir);
    }
    void WriteRaw(const fs::path& p, const Bytes& b) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::string Logged() {
        std::string all;
        for (const auto& l : logs) all += l + "\n";
        return all;
    }
    std::mutex mutex;
    std::vector<std::string> logs;
    fs::path dir;
};

}  // namespace

TEST(Xxtea, MatchesThePublishedCipherOnAKnownBlock) {
    // Reference vector of the corrected block TEA: zero key, two zero words.
    std::vector<std::uint32_t> v = {0, 0};
    const std::uint32_t key[4] = {0, 0, 0, 0};
    XxteaEncipherWords(v, key);
    EXPECT_EQ(v, (std::vector<std::uint32_t>{0x053704ab, 0x575d8c80}));
}

TEST(Xxtea, RoundTripsEveryLengthAroundWordEdges) {
    for (std::size_t n = 0; n <= 13; ++n) {
        Bytes plain(n);
        for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 37 + 1);
        const Bytes body = XxteaEncrypt(plain, kDefaultProtectedTextKey);
        EXPECT_EQ(body.size(), n == 0 ? 0 : ((n + 3) / 4 + 1) * 4) << n;
        const auto back = XxteaDecrypt(body, kDefaultProtectedTextKey);
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, plain) << n;
    }
}

TEST_F(ProtectedFiles, TextFileLayoutAndRoundTrip) {
    const fs::path empty = dir / "sub" / "empty.dat";
    TALMOREX_XXTeaFile::SaveFileByXXTea(empty, "");
    const Bytes emptyBytes = ReadFileBytes(empty);
    EXPECT_EQ(emptyBytes, (Bytes{'E', 'n', 'c', 'r', 'y', 'p', 't', 'X', 'X', 0x00, 0xCC, 0xCC, 0, 0, 0, 0}));
    EXPECT_EQ(TALMOREX_XXTeaFile::LoadFileByXXTea(empty), "");

    const fs::path five = dir / "five.dat";
    TALMOREX_XXTeaFile::SaveFileByXXTea(five, "hello");
    const Bytes fiveBytes = ReadFileBytes(five);
    EXPECT_EQ(fiveBytes.size(), 16u + 12u);
    EXPECT_EQ(fiveBytes[12], 12);
    EXPECT_EQ(TALMOREX_XXTeaFile::LoadFileByXXTea(five), "hello");

    const std::string text = "账号=玩家01\n{\"coins\": 12345}";
    TALMOREX_XXTeaFile::SaveFileByXXTea(five, text);
    EXPECT_EQ(TALMOREX_XXTeaFile::LoadFileByXXTea(five), text);
    EXPECT_FALSE(fs::exists(dir / "five.dat.partial"));
    EXPECT_TRUE(logs.empty()) << Logged();
}

TEST_F(ProtectedFiles, DamagedTextFilesGiveAnErrorLineAndEmptyText) {
    const fs::path good = dir / "save.dat";
    TALMOREX_XXTeaFile::SaveFileByXXTea(good, "some saved settings text");
    const Bytes whole = ReadFileBytes(good);

    const struct {
        const char* name;
        Bytes bytes;
        const char* expected;
    } cases[] = {
        {"cut.dat", Bytes(whole.begin(), whole.end() - 5), "truncated"},
        {"short.dat", Bytes(whole.begin(), whole.begin() + 10), "shorter than its 16-byte header"},
        {"garbled.dat",
         [&] {
             Bytes b = whole;
             b[20] ^= 0xFF;
             b[30] ^= 0x55;
             return b;
         }(),
         "does not decipher"},
    };
    for (const auto& c : cases) {
        logs.clear();
        WriteRaw(dir / c.name, c.bytes);
        EXPECT_EQ(TALMOREX_XXTeaFile::LoadFileByXXTea(dir / c.name), "") << c.name;
        ASSERT_EQ(logs.size(), 1u) << c.name;
        EXPECT_EQ(logs[0].rfind("read " + (dir / c.name).string() + " error:", 0), 0u) << logs[0];
        EXPECT_NE(logs[0].find(c.expected), std::string::npos) << logs[0];
    }

    logs.clear();
    EXPECT_EQ(TALMOREX_XXTeaFile::LoadFileByXXTea(dir / "missing.dat"), "");
    EXPECT_TRUE(logs.empty()) << "a missing file is not an error";
}

TEST_F(ProtectedFiles, HeaderTextIsAnInvolutionOverUtf16Units) {
    for (const char* name : {"hall.u3d", "大厅_界面.u3d", "a"}) {
        const std::string once = TALMOREX_EncryptionFile::TextEncrypt(name, "k3y");
        EXPECT_NE(once, name);
        EXPECT_EQ(TALMOREX_EncryptionFile::TextDecrypt(once, "k3y"), name);
    }
    EXPECT_EQ(ArchiveHeaderFor("hall.u3d", kDefaultArchiveHeaderKey).size(), 8u);
}

TEST_F(ProtectedFiles, ArchiveHeaderIsAddedOnceAndStrippedOnLoad) {
    const Bytes zipLike = {'P', 'K', 3, 4, 1, 2, 3, 4, 5, 6};
    const fs::path archive = dir / "hall.u3d";
    WriteRaw(archive, zipLike);

    TALMOREX_EncryptionFile::SaveEncryption(archive);
    TALMOREX_EncryptionFile::SaveEncryption(archive);
    EXPECT_EQ(ReadFileBytes(archive).size(), zipLike.size() + 8);
    EXPECT_EQ(logs, std::vector<std::string>{"已经加过密：" + archive.string()});

    const auto loaded = TALMOREX_EncryptionFile::LoadEncryption(archive);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, zipLike);

    // A built name with a hash suffix is keyed by its shipped name.
    const fs::path built = dir / "hall_1a2b.u3d";
    WriteRaw(built, zipLike);
    TALMOREX_EncryptionFile::SaveEncryption(built);
    const Bytes builtBytes = ReadFileBytes(built);
    EXPECT_TRUE(HasArchiveHeader(builtBytes, "hall.u3d", TALMOREX_EncryptionFile::Key()));
}

TEST_F(ProtectedFiles, BadProtectedArchivesAreRefusedWithAClearReason) {
    const Bytes zipLike = {'P', 'K', 3, 4, 1, 2, 3, 4, 5, 6};
    WriteRaw(dir / "plain.u3d", zipLike);         // never protected
    WriteRaw(dir / "hall.u3d", Bytes{'x', 'y'});  // shorter than its header
    // Protected under another name, then renamed.
    Bytes other = ArchiveHeaderFor("game.u3d", TALMOREX_EncryptionFile::Key());
    other.insert(other.end(), zipLike.begin(), zipLike.end());
    WriteRaw(dir / "fish.u3d", other);

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"plain.u3d", "header does not match"},
                 {"hall.u3d", "shorter than its 8-byte header"},
                 {"fish.u3d", "header does not match"}};
    for (const auto& c : cases) {
        try {
            TALMOREX_EncryptionFile::LoadEncryption(dir / c.name);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const ProtectedArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadFileBytes(dir / "plain.u3d"), zipLike) << "a refused file is left as it was";

    EXPECT_FALSE(TALMOREX_EncryptionFile::LoadEncryption(dir / "missing.u3d"));
    EXPECT_EQ(logs, std::vector<std::string>{"(EncryptionFile)文件不存在：" + (dir / "missing.u3d").string()});
}
