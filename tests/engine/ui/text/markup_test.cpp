#include <gtest/gtest.h>

#include "engine/ui/text/text_markup.h"
#include "engine/ui/text/utf8.h"

namespace engine::ui {
namespace {

std::u32string Chars(const std::vector<StyledChar>& chars) {
    std::u32string s;
    for (const auto& c : chars) s += c.value;
    return s;
}

std::vector<StyledChar> Parse(std::string_view text, bool rich = true) {
    std::vector<StyledChar> out;
    ParseMarkup(DecodeUtf8(text), rich, out);
    return out;
}

TEST(Utf8, DecodesWithUtf16OffsetsAndReplacesIllFormedSubparts) {
    // a, é (2 bytes), 中 (3), 😀 (4, a surrogate pair in UTF-16), then a stray continuation
    // byte, an overlong slash (two bytes that start nothing) and a sequence cut at the end (one
    // maximal subpart).
    const auto cps = DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\x80\xC0\xAF\xE4\xB8");
    std::vector<char32_t> values;
    std::vector<int> offsets;
    for (const auto& c : cps) {
        values.push_back(c.value);
        offsets.push_back(c.utf16Index);
    }
    EXPECT_EQ(values, (std::vector<char32_t>{'a', 0xE9, 0x4E2D, 0x1F600, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(Utf16Length("a\xE2\x82"
                          "b"),
              3);  // a, U+FFFD, b
    EXPECT_EQ(Utf16Length("a\xF0\x9F\x98\x80"), 3);
}

TEST(Markup, TagsStyleTheirCharactersAndLeaveNoCharacter) {
    const auto chars = Parse("a<b>b<i>c</i></b><size=30>d</size><color=#ff000080>e</color>f");
    ASSERT_EQ(Chars(chars), U"abcdef");
    EXPECT_EQ(chars[0].style, FontStyle::Normal);
    EXPECT_EQ(chars[1].style, FontStyle::Bold);
    EXPECT_EQ(chars[2].style, FontStyle::BoldAndItalic);
    EXPECT_EQ(chars[3].size, 30);
    EXPECT_EQ(chars[2].size, 0);
    EXPECT_TRUE(chars[4].hasColor);
    EXPECT_EQ(chars[4].color, Color32(255, 0, 0, 128));
    EXPECT_FALSE(chars[5].hasColor);
    // Offsets point into the text as set, tags included.
    EXPECT_EQ(chars[1].utf16Index, 4);
    EXPECT_EQ(chars[5].utf16Index, 60);
}

TEST(Markup, MalformedOrUnmatchedTagsStayAsText) {
    struct Case {
        const char* text;
        const char32_t* shown;
    };
    const Case cases[] = {
        {"</b>x", U"</b>x"},                        // closing with nothing open
        {"<size=0>x</size>", U"<size=0>x</size>"},  // size must be positive, so its end is unmatched too
        {"<size=abc>x", U"<size=abc>x"},
        {"<color=#12345>x", U"<color=#12345>x"},  // five digits
        {"<color=nocolor>x", U"<color=nocolor>x"},
        {"<b x", U"<b x"},          // never closed
        {"<u>x</u>", U"<u>x</u>"},  // not a tag here
        {"a<<b>c", U"a<c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Chars(Parse(c.text)), c.shown) << c.text;
    EXPECT_EQ(Chars(Parse("<b>x</b>", false)), U"<b>x</b>");
}

TEST(Markup, ColorForms) {
    EXPECT_EQ(ParseMarkupColor("#f80"), Color32(255, 136, 0, 255));
    EXPECT_EQ(ParseMarkupColor("#FF8800"), Color32(255, 136, 0, 255));
    EXPECT_EQ(ParseMarkupColor("#ff880040"), Color32(255, 136, 0, 64));
    EXPECT_EQ(ParseMarkupColor("lightblue"), Color32(173, 216, 230, 255));
    EXPECT_EQ(ParseMarkupColor("orange"), Color32(255, 165, 0, 255));
    EXPECT_FALSE(ParseMarkupColor("#ff88"));
    EXPECT_FALSE(ParseMarkupColor("#gg0000"));
    // Quoted values and nesting: the inner colour holds until its end tag.
    const auto chars = Parse("<color=\"red\">a<color=blue>b</color>c</color>");
    ASSERT_EQ(Chars(chars), U"abc");
    EXPECT_EQ(chars[0].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(chars[1].color, Color32(0, 0, 255, 255));
    EXPECT_EQ(chars[2].color, Color32(255, 0, 0, 255));
}

}  // namespace
}  // namespace engine::ui
