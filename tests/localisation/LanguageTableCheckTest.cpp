#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LanguageFixture.h"
#include "localisation/LanguageTableCheck.h"

using testsupport::TableRow;

namespace {

// Gives the description only when there is exactly one fault. Otherwise it returns the count,
// which makes a failed comparison readable and keeps faults[0] from being read in an empty list.
std::string OnlyFault(const std::string& source) {
    const auto faults = LanguageTableCheck::Check(source);
    if (faults.size() != 1)
        return "faults: " + std::to_string(faults.size());
    return LanguageTableCheck::Describe(faults[0]);
}

TEST(LanguageTableCheckTest, EachFaultNamesItsLineColumnAndReason) {
    const std::string ok = testsupport::TableSource(
        {{"coins",
          {{LanguageType::English, "You've received <color=#ffd700>{0}</color> coins"},
           {LanguageType::German, "Du hast <color=#ffd700>{0}</color> Münzen erhalten"}}}});
    EXPECT_TRUE(LanguageTableCheck::Check(ok).empty());

    // TableSource() always writes full rows, so a row that is cut short has to be appended as a
    // raw line.
    struct Case {
        std::vector<TableRow> rows;
        std::string extraLine;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{{"", {{LanguageType::English, "x"}}}}, "", "2: column Key: the key is empty"},
        {{{"a", {{LanguageType::English, "x"}}}, {"a", {{LanguageType::English, "y"}}}},
         "",
         "3: column Key: the key \"a\" is already used above"},
        {{}, "cut\tshort\n", "2: column Key: the row has 2 cells; every row has 22"},
        {{{"a", {{LanguageType::English, "{0} coins"}, {LanguageType::French, "pièces"}}}},
         "",
         "2: column French: the translation lacks \"{0}\" of its English cell"},
        {{{"a",
           {{LanguageType::English, "<color=#ff0000>Hot</color>"},
            {LanguageType::Thai, "<color=#ff0000>ร้อน"}}}},
         "",
         "2: column Thai: the translation lacks \"</color>\" of its English cell"},
        {{{"a", {{LanguageType::English, "ok"}, {LanguageType::Hindi, "bad\xC3("}}}},
         "",
         "2: column Hindi: the cell is not valid UTF-8"},
        {{{"a", {{LanguageType::French, "seul"}}}},
         "",
         "2: column English: the English cell is empty; it is every row's fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlyFault(testsupport::TableSource(c.rows) + c.extraLine), c.expected);

    // Column 1 should be simplified Chinese but is English, and 20 more columns are absent, which
    // makes 21.
    EXPECT_EQ(OnlyFault("Key\tEnglish\n"), "faults: 21");
}

TEST(LanguageTableCheckTest, Utf8ChecksRejectOverlongAndSurrogateForms) {
    EXPECT_TRUE(LanguageTableCheck::ValidUtf8("ไทย العربية 한국어 😀"));
    // A two-byte spelling of the slash, which has to be written as one byte.
    EXPECT_FALSE(LanguageTableCheck::ValidUtf8("\xC0\xAF"));
    // These bytes spell U+D800, a surrogate, which is no character of its own.
    EXPECT_FALSE(LanguageTableCheck::ValidUtf8("\xED\xA0\x80"));
    // The first two bytes of a three-byte character: the text ends too early.
    EXPECT_FALSE(LanguageTableCheck::ValidUtf8("\xE4\xB8"));
}

TEST(LanguageTableCheckTest, TheShippedTablePassesAndFillsEveryLanguage) {
    std::ifstream in(COIN_SOURCE_DIR "/data/languages.tsv", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto faults = LanguageTableCheck::Check(buffer.str());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(faults.empty()) << LanguageTableCheck::Describe(faults.front());
    auto table = ExcelManager::Parse(buffer.str());
    ASSERT_TRUE(table.ok());
    // Check() accepts an empty cell outside the English column, as the one-fault rows above show,
    // so full coverage needs its own loop.
    for (const ExcelItem& row : table.value()._dataArray)
        for (int c = 1; c < LanguageTypes::kCount; ++c)
            EXPECT_FALSE(row.Items[static_cast<size_t>(c)].empty())
                << row.Items[0] << " has no " << LanguageTypes::Name(static_cast<LanguageType>(c));
}

// A Japanese text never ends on the object particle: a cell that does was
// cut off mid-sentence, however well the rest of it fits its box.
TEST(LanguageTableCheckTest, NoJapaneseTextStopsOnAnObjectParticle) {
    std::ifstream in(COIN_SOURCE_DIR "/data/languages.tsv", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto table = ExcelManager::Parse(buffer.str());
    ASSERT_TRUE(table.ok());
    const size_t japanese = static_cast<size_t>(LanguageType::Japanese);
    const std::string particle = "\u3092";  // を
    for (const ExcelItem& row : table.value()._dataArray) {
        std::string text = row.Items[japanese];
        // Markup and trailing spaces are not what a player reads last.
        for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<')) {
            const size_t close = text.find('>', open);
            if (close == std::string::npos)
                break;
            text.erase(open, close - open + 1);
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        EXPECT_FALSE(text.size() >= particle.size() &&
                     text.compare(text.size() - particle.size(), particle.size(), particle) == 0)
            << row.Items[0] << " ends mid-sentence: " << row.Items[japanese];
    }
}

}  // namespace
