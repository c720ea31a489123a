#include "devtools/utf16_text.h"

#include <gtest/gtest.h>

using namespace Assets::Common::Tool;

TEST(Utf16Text, LengthCountsUnitsNotBytes) {
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("中文"), 2u);              // 3 bytes each, 1 unit each
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);  // one emoji: a surrogate pair
    EXPECT_EQ(Utf16Length("a\xFF"
                          "b"),
              3u);                           // a stray byte counts as one
    EXPECT_EQ(Utf16Length("\xE4\xB8"), 1u);  // a truncated sequence reads as one replacement
}

TEST(Utf16Text, PrefixNeverSplitsACharacter) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16Prefix("abcdef", 4), "abcd");
    EXPECT_EQ(Utf16Prefix("中文字", 2), "中文");
    EXPECT_EQ(Utf16Prefix("a" + emoji + "b", 2), "a");  // the pair would be cut in half
    EXPECT_EQ(Utf16Prefix("a" + emoji + "b", 3), "a" + emoji);
    EXPECT_EQ(Utf16Prefix("ab", 10), "ab");
}

TEST(Utf16Text, SearchIgnoresCaseBeyondAscii) {
    EXPECT_TRUE(ContainsIgnoreCase("[Error] [14:03:07] boom", "eRRoR"));
    EXPECT_TRUE(ContainsIgnoreCase("Straße ÄRGER", "äRger"));
    EXPECT_TRUE(ContainsIgnoreCase("ΣΟΦΊΑ", "σοφία"));
    EXPECT_TRUE(ContainsIgnoreCase("日志已保存", "保存"));
    EXPECT_TRUE(ContainsIgnoreCase("anything", ""));
    EXPECT_FALSE(ContainsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(ContainsIgnoreCase("", "a"));
}
