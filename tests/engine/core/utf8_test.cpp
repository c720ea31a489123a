// Replacement of ill-formed UTF-8 by maximal subparts, as ICU decodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utf8.h"

namespace {

// Walks the bytes from index i, adding one code point per Decode call and moving on by the length
// it reports.
std::u32string DecodeAll(const std::string& bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp;
        const std::size_t n = engine::utf8::Decode(bytes, i, cp);
        EXPECT_GE(n, 1u);
        out += cp;
        // EXPECT_GE does not stop the test, so a length of 0 still moves on by 1 to avoid looping
        // forever.
        i += n > 0 ? n : 1;
    }
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

}  // namespace

TEST(Utf8, IllFormedSequencesBecomeOneReplacementPerMaximalSubpart) {
    constexpr char32_t R = 0xFFFD;
    // A subpart is the longest run that could still begin a valid sequence. E2 82 before b is such
    // a run and gives one R, while in E0 80 AF the 80 may not follow E0, so the three bytes give
    // three.
    const std::vector<Case> cases = {
        {"ascii", "abc", U"abc"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"truncated three-byte sequence",
         "a\xE2\x82"
         "b",
         {U'a', R, U'b'}},
        {"lone continuation bytes", "\x80\xBF", {R, R}},
        {"C0 and C1 never start a sequence", "\xC0\xAF\xC1\x81", {R, R, R, R}},
        {"overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
        {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"F5 and above", "\xF5\x80", {R, R}},
        {"truncated four-byte sequence at the end", "x\xF0\x9F\x98", {U'x', R}},
        {"a lead byte interrupting a sequence", "\xE2\xE2\x82\xAC", {R, U'\u20AC'}},
        {"highest scalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeAll(c.bytes), c.expected) << c.name;
        // Text counts as well formed exactly when Sanitize leaves it unchanged.
        EXPECT_EQ(engine::utf8::IsWellFormed(c.bytes), engine::utf8::Sanitize(c.bytes) == c.bytes) << c.name;
    }
    // U+FFFD written out is well formed; a three-byte subpart that reads as it is not.
    EXPECT_TRUE(engine::utf8::IsWellFormed("a\xEF\xBF\xBD"));
    // F0 9F 98 is consumed as three bytes and decodes to U+FFFD, just like a written-out EF BF BD,
    // so code point and length alone cannot tell them apart.
    EXPECT_FALSE(engine::utf8::IsWellFormed("\xF0\x9F\x98z"));
}

TEST(Utf8, SanitizeAndAppendRoundTrip) {
    EXPECT_EQ(engine::utf8::Sanitize("a\xE2\x82"
                                     "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(engine::utf8::Sanitize("\xF0\x9F\x98\x80 ok"), "\xF0\x9F\x98\x80 ok");
    std::string out;
    engine::utf8::Append(out, 0xD800);  // a surrogate cannot be encoded
    EXPECT_EQ(out, "\xEF\xBF\xBD");
}
