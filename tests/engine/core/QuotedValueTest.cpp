#include "engine/core/QuotedValue.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::kQuotedBytes;

TEST(QuotedValueTest, AShortValueIsQuotedWholeWithWhatWouldBreakTheLineEscaped) {
    EXPECT_EQ(engine::QuoteValue("tomorrow"), "\"tomorrow\"");
    EXPECT_EQ(engine::QuoteValue(""), "\"\"");
    EXPECT_EQ(engine::QuoteValue("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\x0Ad\\x01\"");
    EXPECT_EQ(engine::CutValue("2147483648"), "2147483648");
    EXPECT_EQ(engine::QuoteValue(std::string(kQuotedBytes, 'x')),
              '"' + std::string(kQuotedBytes, 'x') + '"');
}

TEST(QuotedValueTest, ALongValueIsCutAndSaysItsLength) {
    const std::string huge(10 * 1024 * 1024, 'x');
    EXPECT_EQ(engine::QuoteValue(huge),
              '"' + std::string(kQuotedBytes, 'x') + "\"... (cut from 10485760 bytes)");
    EXPECT_EQ(engine::CutValue(std::string(kQuotedBytes + 1, '9')),
              std::string(kQuotedBytes, '9') + "... (cut from 121 bytes)");
}

TEST(QuotedValueTest, ACutNeverSplitsACharacter) {
    // Two-byte letters after one ASCII byte: the limit falls inside one.
    std::string text = "a";
    while (text.size() < kQuotedBytes + 10)
        text += "\xC3\xA9";
    const std::string cut = engine::CutValue(text);
    const std::string shown = cut.substr(0, cut.find("..."));
    EXPECT_EQ(shown.size(), kQuotedBytes - 1);
    EXPECT_EQ(shown.substr(shown.size() - 2), "\xC3\xA9");
}

}  // namespace
