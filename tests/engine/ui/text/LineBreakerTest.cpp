#include "engine/ui/text/LineBreaker.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

// The text with '|' at every place a line may start.
std::string Marked(const std::string& text, const std::string& language = {}) {
    const auto cps = Utf8::Decode(text);
    const auto breaks = LineBreaker::Opportunities(cps, language);
    std::string out;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (breaks[i]) {
            out += '|';
        }
        out += text.substr(cps[i].byte, cps[i].length);
    }
    return out;
}

TEST(LineBreakerTest, BreakOpportunities) {
    const struct {
        std::string language;
        std::string text;
        std::string marked;
    } cases[] = {
        {"en", "one two  three", "one |two  |three"},
        {"en", "well-known", "well-|known"},
        {"en", "(a) b", "(a) |b"},
        {"en", "a\u00A0b c", "a\u00A0b |c"},
        {"en", "", ""},
        // Thai and Lao have no spaces between words: the dictionaries find them.
        {"th", "สวัสดีครับ", "สวัสดี|ครับ"},
        {"th", "แตะถาดเพื่อปล่อยเหรียญ", "แตะ|ถาด|เพื่อ|ปล่อย|เหรียญ"},
        {"lo", "ພາສາລາວ", "ພາສາ|ລາວ"},
        // Between ideographs and kana, never before closing punctuation or
        // small kana, never after opening brackets.
        {"ja", "いっしょ。「本」", "いっ|しょ。|「本」"},
        {"ja", "コインを落とそう！", "コ|イ|ン|を|落|と|そ|う！"},
        {"zh-Hans", "点这里！", "点|这|里！"},
        {"zh-Hans", "Coin 金币", "Coin |金|币"},
        // Hangul syllables break like ideographs.
        {"ko", "무료 코인", "무|료 |코|인"},
        // Numbers stay whole; French spaces before "%", "!" and ":" do not break.
        {"fr", "Gagnez 12,50 ou 1.000 pièces", "Gagnez |12,50 |ou |1.000 |pièces"},
        {"fr", "Bonus 50 % !", "Bonus |50 % !"},
        {"fr", "Bravo ! Encore : oui", "Bravo ! |Encore : |oui"},
        {"fr", "« Bonjour » dit-il", "« Bonjour » |dit-|il"},
        {"de", "»Hallo« sagt er", "»Hallo« |sagt |er"},
        // Arabic and Devanagari break at spaces, never before their marks.
        {"ar", "احصل على ٣ عملات", "احصل |على |٣ |عملات"},
        {"hi", "मुफ़्त सिक्के मिले", "मुफ़्त |सिक्के |मिले"},
        // A newline is a mandatory break.
        {"en", "one\ntwo", "one\n|two"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Marked(c.text, c.language), c.marked) << c.language << ": " << c.text;
    }
}

TEST(LineBreakerTest, EveryLanguageTagGivesOneFlagPerCodePointAndNoneFirst) {
    const std::string text = "a 😀👍🏽 b\u0301 漢字";
    const auto cps = Utf8::Decode(text);
    for (const char* tag : {"", "en", "th", "ja", "zh-Hant", "ar", "not a tag", "x-@@"}) {
        const auto breaks = LineBreaker::Opportunities(cps, tag);
        ASSERT_EQ(breaks.size(), cps.size()) << tag;
        EXPECT_EQ(breaks[0], 0) << tag;
        EXPECT_EQ(Marked(text, tag), "a |😀|👍🏽 |b\u0301 |漢|字") << tag;
    }
}

}  // namespace
}  // namespace engine::text
