#include "framework/formats/manifest.h"

#include <gtest/gtest.h>

using namespace HallFramework;

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;
Pairs EntriesOf(std::string_view text, bool forLoading) {
    Pairs out;
    const auto parsed = ParseManifest(text, forLoading);
    for (const auto& e : parsed.entries.Entries()) out.emplace_back(e.key, e.value);
    return out;
}
}  // namespace

TEST(Manifest, ParsesEntriesByReadingMode) {
    struct Case {
        const char* text;
        Pairs forCopy;
        Pairs forLoading;
    };
    const Case cases[] = {
        {"[Encryption]\nhall.u3d=1", {{"hall.u3d", "1"}}, {{"hall.u3d", "1"}}},
        {"a=b=c", {}, {}},
        {"k=x,y", {{"k", "x"}}, {{"k", "x"}}},
        {"k= x , y ", {{"k", "x"}}, {{"k", "x"}}},
        {"k=extend", {{"k", "extend"}}, {}},
        {"k=1,2,extend", {{"k", "1,2,extend"}}, {}},
        // The documented line shape (one comma) is never filtered by its group word.
        {"k=1,extend", {{"k", "1"}}, {{"k", "1"}}},
        {"k=base,extend", {{"k", "base"}}, {{"k", "base"}}},
        {"k=base extend", {{"k", "base extend"}}, {{"k", "base extend"}}},
        {"k=database", {{"k", "database"}}, {{"k", "database"}}},
        {"a.u3d=1\r\nb.u3d=2\r\n", {{"a.u3d", "1"}, {"b.u3d", "2"}}, {{"a.u3d", "1"}, {"b.u3d", "2"}}},
        {"a.u3d=1\nb.u3d=2\na.u3d=3", {{"a.u3d", "3"}, {"b.u3d", "2"}}, {{"a.u3d", "3"}, {"b.u3d", "2"}}},
        {"\xEF\xBB\xBFhall.u3d=1", {{"hall.u3d", "1"}}, {{"hall.u3d", "1"}}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntriesOf(c.text, false), c.forCopy) << "copy: " << c.text;
        EXPECT_EQ(EntriesOf(c.text, true), c.forLoading) << "loading: " << c.text;
    }
}

TEST(Manifest, ReportsGarbageLinesAndSkipsThem) {
    const auto parsed = ParseManifest("[Encryption]\n\nhall.u3d=1\nthis is garbage\nx=y=z\n  \nlua.u3d=2\n", true);
    EXPECT_EQ(parsed.entries.Keys(), (std::vector<std::string>{"hall.u3d", "lua.u3d"}));
    ASSERT_EQ(parsed.problems.size(), 2u);
    EXPECT_EQ(parsed.problems[0].line, 4);
    EXPECT_EQ(DescribeManifestProblem("Assets.ini", parsed.problems[0]),
              "Manifest Assets.ini, line 4 ignored (no \"=\"): this is garbage");
    EXPECT_EQ(parsed.problems[1].line, 5);
    EXPECT_EQ(parsed.problems[1].reason, "more than one \"=\"");
}

TEST(Manifest, EncryptionMarkerIsFoundAnywhereAndCaseSensitive) {
    EXPECT_TRUE(IsManifestProtected("[Encryption]\na.u3d=1"));
    EXPECT_TRUE(IsManifestProtected("a.u3d=1 [Encryption]"));
    EXPECT_FALSE(IsManifestProtected("[encryption]\na.u3d=1"));
    EXPECT_FALSE(IsManifestProtected("a.u3d=1"));
}

TEST(Manifest, KeysThatCouldLeaveTheFolderAreUnsafe) {
    for (const char* good : {"hall.u3d", "fish/fish_ui.u3d", "Hall_UI.u3d"})
        EXPECT_TRUE(IsSafeManifestKey(good)) << good;
    for (const char* bad : {"", "../evil.u3d", "a/../../b.u3d", "/etc/passwd", "..", "a\\b.u3d", "C:evil.u3d",
                            "a//b.u3d", "./a.u3d", "a\x01.u3d"}) {
        EXPECT_FALSE(IsSafeManifestKey(bad)) << bad;
    }
}

TEST(Manifest, WrittenManifestReadsBack) {
    const std::string text = FormatManifest({{"hall_ui.u3d", "100", "base"}, {"hall_lua.u3d", "20", ""}}, true);
    EXPECT_EQ(text, "[Encryption]\nhall_ui.u3d=100,base\nhall_lua.u3d=20\n");
    const auto parsed = ParseManifest(text, true);
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_TRUE(IsManifestProtected(text));
    EXPECT_EQ(parsed.entries.Keys(), (std::vector<std::string>{"hall_ui.u3d", "hall_lua.u3d"}));
}
