#include "engine/ui/text/LineBreaker.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

// The text with '|' at every place a line may start.
std::string Marked(const std::string& text) {
    const auto cps = Utf8::Decode(text);
    const auto breaks = LineBreaker::Opportunities(cps);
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
        std::string text;
        std::string marked;
    } cases[] = {
        {"one two  three", "one |two  |three"},
        {"well-known", "well-|known"},
        {"漢字かな", "漢|字|か|な"},
        {"いっしょ。「本」", "いっ|しょ。|「本」"},
        {"Coin 金币", "Coin |金|币"},
        {"สวัสดีครับ ผม", "สวัสดีครับ |ผม"},
        {"a\u00A0b c", "a\u00A0b |c"},
        {"(a) b", "(a) |b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Marked(c.text), c.marked) << c.text;
    }
}

}  // namespace
}  // namespace engine::text
