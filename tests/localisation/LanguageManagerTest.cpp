#include <gtest/gtest.h>

#include "LanguageFixture.h"

using testsupport::TableRow;

namespace {

class LanguageManagerTest : public testsupport::LanguageFixture {};

TEST_F(LanguageManagerTest, AFirstStartTakesTheSystemLanguageAndStoresIt) {
    struct Case {
        const char* system;
        LanguageType expected;
    };
    const Case cases[] = {
        {"Portuguese", LanguageType::Portugal},
        {"Dutch", LanguageType::English},
        {"Polish", LanguageType::English},
        {"Unknown", LanguageType::English},
        {"Chinese", LanguageType::ChineseSimplified},
        {"ChineseTraditional", LanguageType::ChineseTraditional},
        {"Vietnamese", LanguageType::Vietnam},
        {"Hindi", LanguageType::Hindi},
        {"Arabic", LanguageType::Arabic},
    };
    UseRows({});
    for (const Case& c : cases) {
        EXPECT_TRUE(Store().DeleteKey(LanguageManager::kStoreKey));
        systemLanguage = c.system;
        EXPECT_EQ(Restart().languageKey, c.expected) << c.system;
        EXPECT_EQ(Store().GetString(LanguageManager::kStoreKey), LanguageTypes::Name(c.expected))
            << c.system;
    }
}

TEST_F(LanguageManagerTest, AStoredChoiceOutlivesARestartWithoutTheSystemLanguage) {
    UseRows({});
    systemLanguage = "French";
    Restart().SetLanguage(LanguageType::German);
    EXPECT_TRUE(DebugLogged("SetLanguage German"));
    // Differs from both earlier languages, so a manager that asked the system again would be
    // caught.
    systemLanguage = "Japanese";
    EXPECT_EQ(Restart().languageKey, LanguageType::German);
    EXPECT_EQ(Store().GetString(LanguageManager::kStoreKey), "German");
}

TEST_F(LanguageManagerTest, AStoredNameThatIsNoLanguageIsReplacedByTheSystemLanguage) {
    UseRows({});
    for (const char* stored : {"Klingon", "Key", "german", ""}) {
        EXPECT_TRUE(Store().SetString(LanguageManager::kStoreKey, stored));
        systemLanguage = "Spanish";
        logs.clear();
        EXPECT_EQ(Restart().languageKey, LanguageType::Spanish) << stored;
        EXPECT_EQ(Store().GetString(LanguageManager::kStoreKey), "Spanish");
        EXPECT_TRUE(Logged("is not a language", engine::LogLevel::Warning)) << stored;
    }
}

// A language stored as a number is logged as that number and kept aside
// with its type before the device's language replaces it.
TEST_F(LanguageManagerTest, ALanguageStoredAsANumberIsLoggedAndKeptAsStored) {
    UseRows({});
    EXPECT_TRUE(Store().SetInt(LanguageManager::kStoreKey, 7));
    systemLanguage = "Spanish";
    EXPECT_EQ(Restart().languageKey, LanguageType::Spanish);
    EXPECT_EQ(Store().GetInt("CurrentLanguage.unreadable"), 7);
    EXPECT_TRUE(
        Logged("stored \"CurrentLanguage\" 7 is not a language (kept under "
               "CurrentLanguage.unreadable)",
               engine::LogLevel::Warning));
    EXPECT_EQ(Store().GetString(LanguageManager::kStoreKey), "Spanish");
}

TEST_F(LanguageManagerTest, TheLookupFallsBackToEnglishThenToTheKey) {
    // The key no_network appears twice on purpose: the first row wins, in French and later in
    // English.
    UseRows(
        {{"hello", {{LanguageType::English, "Hello"}, {LanguageType::French, "Bonjour"}}},
         {"only_en", {{LanguageType::English, "Only English"}}},
         {"blank", {}},
         {"no_network", {{LanguageType::English, "First"}, {LanguageType::French, "Premier"}}},
         {"no_network", {{LanguageType::English, "Second"}, {LanguageType::French, "Second"}}}});
    systemLanguage = "French";
    LanguageManager& m = Restart();
    EXPECT_EQ(m.GetTextByKey("hello"), "Bonjour");
    EXPECT_EQ(m.GetTextByKey("only_en"), "Only English");
    EXPECT_EQ(m.GetTextByKey("no_network"), "Premier");
    EXPECT_EQ(m.GetTextByKey("missing"), "missing");
    // A key the table lacks is returned without this debug line; the line is for a row that exists
    // but has no text, such as "blank".
    EXPECT_FALSE(DebugLogged("missing Language is null or empty!"));
    EXPECT_EQ(m.GetTextByKey("blank"), "blank");
    EXPECT_TRUE(DebugLogged("blank Language is null or empty!"));
    m.SetLanguage(LanguageType::English);
    EXPECT_EQ(m.GetTextByKey("no_network"), "First");
}

TEST_F(LanguageManagerTest, AnEmptyKeyYieldsNothingAndIsLogged) {
    UseRows({{"hello", {{LanguageType::English, "Hello"}}}});
    EXPECT_EQ(Restart().GetTextByKey(""), "");
    EXPECT_TRUE(Logged("empty key", engine::LogLevel::Warning));
}

TEST_F(LanguageManagerTest, TheOwnNameLookupHasNoEnglishFallback) {
    UseRows(
        {{"Language_me", {{LanguageType::English, "English"}, {LanguageType::Korean, "한국어"}}},
         {"empty_ko", {{LanguageType::English, "English only"}}}});
    LanguageManager& m = Restart();
    // Given a language name, the lookup reads that column whatever the current language is, here
    // English.
    EXPECT_EQ(m.GetTextByKey("Language_me", std::string("Korean")), "한국어");
    // The English cell is filled, yet the key comes back: this form goes straight from an empty
    // cell to the key.
    EXPECT_EQ(m.GetTextByKey("empty_ko", std::string("Korean")), "empty_ko");
    EXPECT_TRUE(DebugLogged("empty_ko Language is null or empty!"));
    EXPECT_EQ(m.GetTextByKey("absent", std::string("Korean")), "absent");
    EXPECT_EQ(m.GetTextByKey("Language_me", std::string("Elvish")), "Language_me");
    EXPECT_TRUE(Logged("\"Elvish\" is not a language", engine::LogLevel::Warning));
}

TEST_F(LanguageManagerTest, APatternTakesItsArgumentsInTheLanguagesOrder) {
    // The argument stands inside the English sentence but opens the Japanese one, so the pattern,
    // not the caller, decides its place.
    UseRows({{"got",
              {{LanguageType::English, "You've received {0} coins "},
               {LanguageType::Japanese, "{0}コインを獲得しました"}}}});
    LanguageManager& m = Restart();
    EXPECT_EQ(m.Format("got", {"25"}), "You've received 25 coins ");
    m.SetLanguage(LanguageType::Japanese);
    EXPECT_EQ(m.Format("got", {"25"}), "25コインを獲得しました");
}

TEST_F(LanguageManagerTest, ARowCutShortKeepsItsCellsAndIsReported) {
    std::string source = testsupport::TableSource({{"full", {{LanguageType::English, "Full"}}}});
    source += "short\t中文\tShort\n";
    std::vector<ExcelManager::Problem> problems;
    auto table = ExcelManager::Parse(source, &problems);
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_NE(problems[0].reason.find("3 cells of 22"), std::string::npos);
    LanguageManager::UseTable(std::move(table).value());
    systemLanguage = "German";
    LanguageManager& m = Restart();
    // The German cell was cut off, so the English one is used, just as for an empty cell.
    EXPECT_EQ(m.GetTextByKey("short"), "Short");
    m.SetLanguage(LanguageType::ChineseSimplified);
    EXPECT_EQ(m.GetTextByKey("short"), "中文");
}

TEST_F(LanguageManagerTest, ATableWithoutItsHeaderIsRefused) {
    EXPECT_FALSE(ExcelManager::Parse("").ok());
    // Two correct column names are not enough; the header has to hold all 22.
    EXPECT_FALSE(ExcelManager::Parse("Key\tEnglish\nhello\tHello\n").ok());
    EXPECT_FALSE(ExcelManager::Load("DataAssets/Other").ok());
}

TEST_F(LanguageManagerTest, TheBuiltInTableNamesEveryLanguageInItsOwnWords) {
    LanguageManager::UseTable(std::nullopt);
    LanguageManager& m = Restart();
    EXPECT_GT(m.RowCount(), 0u);
    EXPECT_EQ(m.GetTextByKey("Language_me", std::string("Korean")), "한국어");
    EXPECT_EQ(m.GetTextByKey("Language_me", std::string("Arabic")), "العربية");
    // Starts at 1 because value 0 is the key column.
    for (int v = 1; v < LanguageTypes::kCount; ++v) {
        const std::string name(LanguageTypes::Name(static_cast<LanguageType>(v)));
        // Uses the lookup without the English fallback on purpose: an empty cell gives back the
        // key and fails, where the other form would hide it behind English.
        for (const char* key : {"Language_me", "no_network", "ad_not_ready", "skip_ads_lose"})
            EXPECT_NE(m.GetTextByKey(key, name), key) << key << " in " << name;
    }
}

}  // namespace
