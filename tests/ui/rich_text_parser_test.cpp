/*
 * Checks how markup becomes text, a mask, tag arguments and a list of pictures. The mask has one
 * number per UTF-16 unit of the parsed text: 0 for plain text and, where a tag starts, the tag's
 * code plus its length. Tags remain in the text, except the line tag, which becomes a line feed,
 * so offsets into text, mask and arguments agree. The length must stay below 100 for the sum to be
 * split again.
 */
#include "ui/rich_text_parser.h"

#include <gtest/gtest.h>

namespace {

using hall::RichTextParser;
using P = hall::RichTextParser;

// param is keyed by the offset at which a tag starts, the same offset that holds its mask entry.
struct Parsed {
    std::u16string text;
    P::Mask mask;
    P::ParamMap param;
    hall::RichTextPreloadList preload;
};

Parsed Parse(std::u16string_view s, bool rich = true) {
    Parsed p;
    p.text = RichTextParser::Parse(s, rich, p.mask, p.param, p.preload);
    return p;
}

TEST(RichTextParser, PlainTextGetsLineFeedAndNoCodes) {
    auto p = Parse(u"ab");
    EXPECT_EQ(p.text, u"ab\n");
    // The third zero belongs to the line feed that the parser adds.
    EXPECT_EQ(p.mask, (P::Mask{0, 0, 0}));
    EXPECT_TRUE(p.param.empty());
    EXPECT_TRUE(p.preload.empty());
}

TEST(RichTextParser, LineTagOnlyWithRichText) {
    EXPECT_EQ(Parse(u"x<r>y").text, u"x\ny\n");
    auto off = Parse(u"x<r>y<b>", false);
    EXPECT_EQ(off.text, u"x<r>y<b>\n");
    // Eight units of text and the added line feed. The parentheses matter: braces would make a
    // mask of the two entries 9 and 0.
    EXPECT_EQ(off.mask, P::Mask(9, 0));
    EXPECT_TRUE(off.param.empty());
}

TEST(RichTextParser, EntriesHoldCodeAndWholeLength) {
    struct Case {
        std::u16string text;
        std::int32_t at, entry;
        std::u16string arg;
    };
    // For the first row, 7 + 8 + 1 = 16 units on the code 20000 give 20016. Its closing tag starts
    // at 16 + 2 = 18 and has 8 units, hence 20408. Tags without a value store their own text as
    // the argument.
    const Case cases[] = {
        {u"<color=ff0000ff>Hi</color>", 0, 20016, u"ff0000ff"},
        {u"<color=ff0000ff>Hi</color>", 18, 20408, u"</color>"},
        {u"<color=ff0000ff00ff00ff>", 0, 20024, u"ff0000ff00ff00ff"},
        {u"<url=go:1>buy</url>", 0, 20110, u"go:1"},
        {u"<url=go:1>buy</url>", 13, 20306, u"</url>"},
        {u"<size=40>x</size>", 0, 21109, u"40"},
        {u"<size=40>x</size>", 10, 21207, u"</size>"},
        {u"<b><i>x</i></b>", 3, 20903, u"<i>"},
        {u"<d>x</d><u>y</u>", 4, 21404, u"</d>"},
        {u"<d>x</d><u>y</u>", 12, 20604, u"</u>"},
        // Offsets are UTF-16 units: the emoji takes two.
        {u"\U0001F600<b>", 2, 20703, u"<b>"},
    };
    for (const Case& c : cases) {
        auto p = Parse(c.text);
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(p.mask.at(static_cast<std::size_t>(c.at)), c.entry);
        // Splitting an entry and adding the halves must give it back, which holds only if code and
        // length do not overlap.
        EXPECT_EQ(P::CodeOf(c.entry) + P::LengthOf(c.entry), c.entry);
        EXPECT_EQ(p.param.at(c.at), c.arg);
    }
}

TEST(RichTextParser, NonTagsStayText) {
    for (std::u16string s : {u"<color=ff0000>", u"<size=>", u"<size=1a>", u"<B>", u"<url=", u"<url=>", u"<res=>",
                             u"<color=ff0000ff00ff00ffff>", u"<bb>"}) {
        auto p = Parse(s);
        SCOPED_TRACE(std::string(s.begin(), s.end()));
        for (auto e : p.mask) EXPECT_EQ(e, 0);
        EXPECT_TRUE(p.param.empty());
    }
    // A url tag with nothing between '=' and '>' takes the next '>' as its end when there is one.
    auto p = Parse(u"<url=>x>");
    EXPECT_EQ(p.mask[0], 20108);
    EXPECT_EQ(p.param.at(0), u">x");
}

TEST(RichTextParser, PicturesListedOnceInOrderOfAppearance) {
    auto p = Parse(u"<res=hall:ico/a x=2><res=hall:b><res=hall:ico/a x=2>");
    ASSERT_EQ(p.preload.size(), 2u);
    EXPECT_EQ(p.preload.entries()[0].first, u"hall:ico/a x=2");
    // The list stores the bare code, 10200, while the mask adds the tag's 20 units. Options belong
    // to the key, so one picture with other options would be a second entry.
    EXPECT_EQ(p.preload.entries()[0].second, 10200);
    EXPECT_EQ(p.preload.entries()[1].first, u"hall:b");
    // Arguments are kept for each tag, the repeated one included.
    EXPECT_EQ(p.param.size(), 3u);
    EXPECT_EQ(p.mask[0], 10200 + 20);
}

TEST(RichTextParser, TagInsideArgumentIsRecognisedToo) {
    auto p = Parse(u"<url=<b>>x");
    EXPECT_EQ(p.mask[0], 20108);  // "<url=<b>" ends at the first '>'
    // This entry lies inside the eight units that the url tag at 0 covers.
    EXPECT_EQ(p.mask[5], 20703);
}

TEST(RichTextParser, UnclosedAndNestedTagsAreIndependent) {
    auto p = Parse(u"<b><color=ff0000ff><u>x");
    EXPECT_EQ(p.mask[0], 20703);
    // The opening tags follow one another directly, so the second starts at 3 and the third at 3 +
    // 16 = 19. None needs a closing tag to be recognised.
    EXPECT_EQ(p.mask[3], 20016);
    EXPECT_EQ(p.mask[19], 20203);
}

// A tag of 100 units or more would read as another kind (a 100-unit url as an underline of
// length 0): it stays text.
TEST(RichTextParser, TagsTooLongForTheEncodingStayText) {
    std::u16string arg(94, u'a');  // "<url=" + 94 + ">" = 100 units
    auto p = Parse(u"<url=" + arg + u">x</url>");
    EXPECT_EQ(p.mask[0], 0);
    EXPECT_FALSE(p.param.contains(0));
    // The url's 100 units and the 'x' come first. The closing tag is recognised although its
    // opener was not.
    EXPECT_EQ(p.mask[101], 20306);
    std::u16string fits(93, u'a');
    EXPECT_EQ(Parse(u"<url=" + fits + u">").mask[0], 20199);
    auto pic = Parse(u"<res=" + arg + u">");
    EXPECT_TRUE(pic.preload.empty());
}

TEST(RichTextParser, MalformedAndHugeInputsDoNotBreak) {
    std::u16string lone = u"a";
    // A lone low surrogate cannot be written as a universal character name, so it is appended as a
    // number.
    lone.push_back(char16_t(0xDC00));
    lone += u"<b>";
    auto p = Parse(lone);
    EXPECT_EQ(p.mask[2], 20703);
    // Each copy is 36 units and ends in a stray '<' directly before the next tag, so the parser
    // must step over tens of thousands of false starts. The repeated picture is still listed once.
    std::u16string big;
    while (big.size() < 1'000'000) big += u"<color=ff0000ff>ab</color><res=x:y><";
    auto q = Parse(big);
    EXPECT_EQ(q.mask.size(), q.text.size());
    EXPECT_EQ(q.preload.size(), 1u);
}

}  // namespace
