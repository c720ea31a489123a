#include "tools/hallpack/pack.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <set>
#include <tuple>

#include "framework/formats/file_io.h"
#include "framework/formats/manifest.h"
#include "framework/formats/protected_header.h"

using namespace hallpack;
namespace fs = std::filesystem;
using HallFramework::Bytes;

namespace {

SetOptions Options(const fs::path& source, const fs::path& output) {
    SetOptions options;
    options.source = source;
    options.output = output;
    return options;
}

class HallpackTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() / ("hallpack_" + std::to_string(::getpid()) + "_" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        Write("src/hall_ui/Templates/Panel.prefab.json", "{\"name\":\"Panel\"}");
        Write("src/hall_ui/readme.txt", "hello");
        Write("src/hall_lua/Main.lua", "print('main')");
        Write("src/hall_lua/ui/login.lua", "return {}");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    std::set<std::string> ZipEntries(const Bytes& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
        std::set<std::string> names;
        if (!za) {
            if (src) zip_source_free(src);
            ADD_FAILURE() << "not a zip: " << zip_error_strerror(&error);
            return names;
        }
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names.insert(zip_get_name(za, i, 0));
        zip_close(za);
        return names;
    }
    fs::path root;
};

}  // namespace

TEST_F(HallpackTest, PacksAHallSetWithItsManifest) {
    SetOptions options = Options(root / "src", root / "out");
    const auto packed = PackSet(options);
    ASSERT_EQ(packed.size(), 2u);

    const std::string manifest = HallFramework::ReadFileText(root / "out/Assets.ini");
    EXPECT_FALSE(HallFramework::IsManifestProtected(manifest));
    const auto parsed = HallFramework::ParseManifest(manifest, true);
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.entries.Keys(), (std::vector<std::string>{"hall_lua.u3d", "hall_ui.u3d"}));
    EXPECT_EQ(*parsed.entries.Find("hall_ui.u3d"), std::to_string(fs::file_size(root / "out/hall_ui.u3d")));

    EXPECT_EQ(ZipEntries(HallFramework::ReadFileBytes(root / "out/hall_ui.u3d")),
              (std::set<std::string>{"Templates/Panel.prefab.json", "readme.txt"}));
    EXPECT_EQ(ZipEntries(HallFramework::ReadFileBytes(root / "out/hall_lua.u3d")),
              (std::set<std::string>{"hall_lua/_main.lua", "hall_lua/_ui/login.lua"}))
        << "script archives use the script loader's layout";

    // The same sources give the same bytes.
    const Bytes first = HallFramework::ReadFileBytes(root / "out/hall_ui.u3d");
    PackSet(options);
    EXPECT_EQ(HallFramework::ReadFileBytes(root / "out/hall_ui.u3d"), first);
}

TEST_F(HallpackTest, ProtectedModuleSetCarriesMarkerAndHeaders) {
    SetOptions options = Options(root / "src", root / "out/Fish");
    options.module = "Fish";
    options.protect = true;
    options.headerKey = "another-key-of-this-build";
    options.groups = {{"hall_ui", "extend"}, {"hall_lua", "base"}};
    PackSet(options);

    const std::string manifest = HallFramework::ReadFileText(root / "out/Fish/FishAssets.ini");
    EXPECT_TRUE(HallFramework::IsManifestProtected(manifest));
    EXPECT_EQ(HallFramework::ParseManifest(manifest, false).entries.Size(), 2u);
    EXPECT_EQ(HallFramework::ParseManifest(manifest, true).entries.Keys(), std::vector<std::string>{"hall_lua.u3d"})
        << "extend archives are left out when loading";

    Bytes archive = HallFramework::ReadFileBytes(root / "out/Fish/hall_ui.u3d");
    ASSERT_TRUE(HallFramework::HasArchiveHeader(archive, "hall_ui.u3d", options.headerKey));
    EXPECT_FALSE(ProtectArchive(root / "out/Fish/hall_ui.u3d", options.headerKey)) << "protected once only";
    archive.erase(archive.begin(), archive.begin() + 11);
    EXPECT_EQ(ZipEntries(archive).size(), 2u);
}

TEST_F(HallpackTest, BadInputFailsWithoutWritingAManifest) {
    SetOptions missing = Options(root / "nothing", root / "out");
    EXPECT_THROW(PackSet(missing), PackError);

    SetOptions badGroup = Options(root / "src", root / "out");
    badGroup.groups = {{"hall_ui", "extra"}};
    EXPECT_THROW(PackSet(badGroup), PackError);

    Write("src/bad=name/x.txt", "x");
    SetOptions badName = Options(root / "src", root / "out");
    try {
        PackSet(badName);
        ADD_FAILURE() << "packed a folder whose name breaks the manifest";
    } catch (const PackError& e) {
        EXPECT_NE(std::string(e.what()).find("bad=name"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(root / "out/Assets.ini"));
}

TEST_F(HallpackTest, CommandLineReportsErrorsAndNeverPrintsTheKey) {
    Write("key.txt", "secret-header-key-0123456\n");
    const fs::path log = root / "out.txt";
    auto run = [&](const std::string& args) {
        const std::string cmd = std::string(HALLPACK_EXE) + " " + args + " >" + log.string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return std::make_pair(status, HallFramework::ReadFileText(log));
    };
    const std::string src = (root / "src").string(), out = (root / "pkg").string();
    auto [ok, okText] = run("set " + src + " " + out + " --protect --key-file " + (root / "key.txt").string());
    EXPECT_EQ(ok, 0) << okText;
    EXPECT_EQ(okText.find("secret-header-key"), std::string::npos);
    EXPECT_TRUE(HallFramework::HasArchiveHeader(HallFramework::ReadFileBytes(root / "pkg/hall_ui.u3d"), "hall_ui.u3d",
                                                "secret-header-key-0123456"));

    auto [bad, badText] = run("set " + (root / "missing").string() + " " + out);
    EXPECT_NE(bad, 0);
    EXPECT_EQ(badText.rfind("hallpack: not a folder: ", 0), 0u) << badText;
}

TEST_F(HallpackTest, CommandLineHelpWarningsAndEmptySources) {
    const fs::path out = root / "out.txt", err = root / "err.txt";
    auto run = [&](const std::string& args) {
        const std::string cmd = std::string(HALLPACK_EXE) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        return std::make_tuple(WIFEXITED(status) ? WEXITSTATUS(status) : -1, HallFramework::ReadFileText(out),
                               HallFramework::ReadFileText(err));
    };
    {
        auto [code, text, errors] = run("--help");
        EXPECT_EQ(code, 0);
        EXPECT_NE(text.find("hallpack set SOURCE OUTPUT"), std::string::npos) << text;
        EXPECT_EQ(errors, "");
        for (const char* option : {"--module=NAME", "--ext=EXT", "--group=FOLDER=base|extend", "--protect",
                                   "--key-file=FILE", "--version", "--help"}) {
            EXPECT_NE(text.find("  " + std::string(option)), std::string::npos) << option;
        }
        std::tie(code, text, errors) = run("--version");
        EXPECT_EQ(code, 0);
        EXPECT_EQ(text.rfind("hallpack ", 0), 0u) << text;
    }
    for (const char* usage : {"", "frob a b", "set only-one", "set a b --bogus", "set a b --module",
                              "archive a b --protect", "set a b --key-file k"}) {
        auto [code, text, errors] = run(usage);
        EXPECT_EQ(code, 2) << usage << ": " << errors;
        EXPECT_EQ(errors.rfind("hallpack: ", 0), 0u) << usage << ": " << errors;
    }
    {
        // --opt=value and --opt value alike, options before or after the operands.
        auto [code, text, errors] =
            run("set --ext=.zip " + (root / "src").string() + " " + (root / "eq").string() + " --module Fish");
        EXPECT_EQ(code, 0) << errors;
        EXPECT_TRUE(fs::exists(root / "eq/hall_ui.zip"));
        EXPECT_TRUE(fs::exists(root / "eq/FishAssets.ini"));
    }
    {
        // A set without a script archive packs, with a warning: the host would find no scripts in it.
        Write("art/hall_ui/a.txt", "a");
        auto [code, text, errors] = run("set " + (root / "art").string() + " " + (root / "pkg").string());
        EXPECT_EQ(code, 0) << errors;
        EXPECT_NE(errors.find("hallpack: warning: " + (root / "art").string() + " has no script archive"),
                  std::string::npos)
            << errors;
        EXPECT_TRUE(fs::exists(root / "pkg/Assets.ini"));
        std::tie(code, text, errors) = run("set " + (root / "src").string() + " " + (root / "pkg").string());
        EXPECT_EQ(code, 0) << errors;
        EXPECT_EQ(errors, "") << "src has hall_lua";
    }
    {
        // Files straight in the source folder are not a set: each sub-folder is one archive.
        Write("flat/Main.lua", "return {}");
        auto [code, text, errors] = run("set " + (root / "flat").string() + " " + (root / "flatpkg").string());
        EXPECT_EQ(code, 1);
        EXPECT_EQ(errors, "hallpack: " + (root / "flat").string() +
                              " has no sub-folders: each sub-folder becomes one archive\n");
        EXPECT_FALSE(fs::exists(root / "flatpkg/Assets.ini"));
    }
}
