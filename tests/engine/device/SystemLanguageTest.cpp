/*
 * Checks how a locale text becomes a language name, first by handing texts straight to FromLocale,
 * then through the process environment with Current. Both tests are tables whose rows carry their
 * whole input. The second one sets or unsets all four variables for every row, so neither the
 * machine's own settings nor the previous row can leak into a result.
 */
#include <string>

#include <gtest/gtest.h>

#include "DeviceTestEnv.h"
#include "engine/device/SystemLanguage.h"

namespace {

using engine::SystemLanguage;

TEST(SystemLanguageTest, LocaleTextsNameTheirLanguage) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Letter case and the choice of '_' or '-' do not matter. The region decides only for Chinese
    // here: CN and SG give simplified, TW and HK traditional, a Hans or Hant script does the same,
    // and bare "zh" stays "Chinese". Both "in" and "id" stand for Indonesian.
    const Case cases[] = {
        {"pt_BR.UTF-8", "Portuguese"},
        {"pt-PT", "Portuguese"},
        {"en_US.UTF-8", "English"},
        {"de_DE@euro", "German"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant-TW", "ChineseTraditional"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh", "Chinese"},
        {"nl_NL", "Dutch"},
        {"pl_PL", "Polish"},
        {"in_ID", "Indonesian"},
        {"id", "Indonesian"},
        {"vi_VN", "Vietnamese"},
        {"hi_IN", "Hindi"},
        {"JA_jp", "Japanese"},
        {"sr@latin", "SerboCroatian"},
        {"C", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
        {"toolong_XX", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguage::FromLocale(c.locale), c.language) << c.locale;
}

TEST(SystemLanguageTest, CurrentReadsTheEnvironmentAndFallsBack) {
    EnvGuard lang("LANG"), language("LANGUAGE"), all("LC_ALL"), messages("LC_MESSAGES");
    struct Case {
        const char* lang;
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* expected;
    };
    // "C" names no language: with "fr_FR:en" beside it the first entry of the list wins, and alone
    // it ends in "Unknown".
    const Case cases[] = {
        {"pt_BR.UTF-8", nullptr, nullptr, nullptr, "Portuguese"},
        {"nl_NL.UTF-8", nullptr, nullptr, nullptr, "Dutch"},
        {"C", "fr_FR:en", nullptr, nullptr, "French"},         // the preference list
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, "German"},  // fallback to LC_ALL
        {nullptr, nullptr, nullptr, "ko_KR", "Korean"},
        {"C", nullptr, nullptr, nullptr, "Unknown"},
        {nullptr, nullptr, nullptr, nullptr, "Unknown"},
    };
    for (const Case& c : cases) {
        lang.Set(c.lang);
        language.Set(c.language);
        all.Set(c.lcAll);
        messages.Set(c.lcMessages);
        EXPECT_EQ(SystemLanguage::Current(), c.expected)
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-") << " "
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-");
    }
}

}  // namespace
