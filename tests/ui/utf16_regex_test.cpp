/*
 * Checks the UTF-16 regex wrapper and the text helpers: where a dot stops, how lazy matches are
 * cut, and what a broken pattern or broken text yields. Positions and lengths are in UTF-16 code
 * units, so a character outside the BMP counts as two. Each test builds its own objects, so they
 * share no state.
 */
#include "ui/utf16_regex.h"

#include <gtest/gtest.h>

#include "ui/utf16_text.h"

namespace {

using hall::Utf16Regex;

TEST(Utf16Regex, DotStopsOnlyAtLineFeedUnlessSingleLine) {
    Utf16Regex plain(u"<a>(.+?)</a>");
    EXPECT_FALSE(plain.IsMatch(u"<a>x\ny</a>"));
    EXPECT_TRUE(plain.IsMatch(u"<a>x\ry\u2028z</a>"));  // other line ends are ordinary
    Utf16Regex single(u"<a>(.+?)</a>", Utf16Regex::SingleLine);
    EXPECT_TRUE(single.IsMatch(u"<a>x\ny</a>"));
}

TEST(Utf16Regex, LazyMatchesDoNotOverlapAndOffsetsAreUtf16Units) {
    Utf16Regex r(u"<res=(.+?)>");
    // The emoji before the tag is two units.
    std::u16string text = u"\U0001F600<res=a>b<res=cd>>";
    auto m = r.Matches(text);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].start, 2);
    EXPECT_EQ(m[0].length, 7);
    EXPECT_EQ(m[0].Value(text), u"a");
    // Units 0-1 are the emoji, 2-8 the first tag and 9 the b. The lazy group ends at the first
    // '>', so the last one stays unmatched.
    EXPECT_EQ(m[1].start, 10);
    EXPECT_EQ(m[1].Value(text), u"cd");
}

TEST(Utf16Regex, CaseSensitiveAndNoGroupGivesWholeMatch) {
    Utf16Regex b(u"<b>");
    EXPECT_FALSE(b.IsMatch(u"<B>"));
    std::u16string text = u"x<b>";
    auto m = b.Matches(text);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Value(text), u"<b>");
}

TEST(Utf16Regex, BadPatternIsLoggedAndMatchesNothing) {
    Utf16Regex bad(u"([a-");
    EXPECT_FALSE(bad.valid());
    EXPECT_FALSE(bad.IsMatch(u"[a-"));
    EXPECT_EQ(bad.RemoveAll(u"abc"), u"abc");
}

TEST(Utf16Regex, RemoveAll) { EXPECT_EQ(Utf16Regex(u"<color=(.+?)>").RemoveAll(u"a<color=red>b<color=x>c"), u"abc"); }

TEST(Utf16Text, ConversionAndCutKeepPairsWhole) {
    EXPECT_EQ(hall::ToUtf16("a\xF0\x9F\x98\x80"), u"a\U0001F600");
    // Invalid UTF-8 becomes U+FFFD; a lone surrogate back to UTF-8 too.
    EXPECT_EQ(hall::ToUtf16("a\xFF"
                            "b"),
              u"a\uFFFDb");
    EXPECT_EQ(hall::ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    std::u16string s = u"ab\U0001F600c";
    // The pair fills units 2 and 3, so a limit of 3 falls inside it and the cut drops back to 2.
    EXPECT_EQ(hall::CutUtf16(s, 3), u"ab");
    EXPECT_EQ(hall::CutUtf16(s, 4), u"ab\U0001F600");
    EXPECT_EQ(hall::CutUtf16(s, 99), s);
}

}  // namespace
