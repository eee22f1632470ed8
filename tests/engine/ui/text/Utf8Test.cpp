/*
 * Checks UTF-8 cleaning, decoding and encoding on raw bytes. Sanitize and Decode put U+FFFD in
 * place of malformed input, and Encode does so for a value that is not a legal character. Bytes
 * are written as escapes so that the exact sequence is visible.
 */
#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

struct SanitizeCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(Utf8Test, MalformedSequencesBecomeReplacementMarks) {
    const std::string r = "\xEF\xBF\xBD";
    // Some literals are split in two because a hex escape swallows every hex digit after it:
    // "\x80b" would be read as one escape. The number of marks matters too: C0 can't start a
    // sequence, so C0 AF gives two, while E0 80 AF gives one.
    const SanitizeCase cases[] = {
        {"valid mixed scripts", "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\xAA\x99",
         "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\xAA\x99"},
        {"stray continuation",
         "a\x80"
         "b",
         "a" + r + "b"},
        {"invalid lead bytes", "\xFF\xFE", r + r},
        {"truncated at end", "ab\xE2\x82", "ab" + r},
        {"truncated before ascii",
         "\xE2"
         "A",
         r + "A"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three byte", "\xE0\x80\xAF", r},
        {"encoded surrogate", "\xED\xA0\x80", r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r},
        {"literal replacement kept", r, r},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::Sanitize(c.input), c.expected) << c.name;
    }
}

TEST(Utf8Test, DecodeGivesCodePointsWithByteOffsets) {
    const auto cps = Utf8::Decode("a\xC3\xA9\xF0\x9F\xAA\x99\xFF");
    // The sequences take 1, 2, 4 and 1 bytes, so they start at 0, 1, 3 and 7.
    ASSERT_EQ(cps.size(), 4u);
    EXPECT_EQ(cps[0].value, U'a');
    EXPECT_EQ(cps[1].value, U'\u00E9');
    EXPECT_EQ(cps[1].byte, 1u);
    EXPECT_EQ(cps[2].value, U'\U0001FA99');
    EXPECT_EQ(cps[2].byte, 3u);
    EXPECT_EQ(cps[2].length, 4u);
    EXPECT_EQ(cps[3].value, Utf8::kReplacement);
    EXPECT_EQ(cps[3].byte, 7u);
}

TEST(Utf8Test, EncodeRoundTripsAndReplacesSurrogates) {
    EXPECT_EQ(Utf8::Encode(U"x\u0915\U0001F4A3"), "x\xE0\xA4\x95\xF0\x9F\x92\xA3");
    EXPECT_EQ(Utf8::Encode(std::u32string(1, static_cast<char32_t>(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine::text
