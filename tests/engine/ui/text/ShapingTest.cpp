/*
 * Lays out short samples in many scripts and checks the glyphs that come back: which face they
 * use, where they sit, how far they advance and which text they belong to. The tests go through
 * one shared engine, so they only read layouts and must not change its fonts. A glyph is tied to
 * its text by its cluster, a byte offset into the plain text, while the glyph list runs left to
 * right on screen. Glyph id 0 means that the font has no glyph for the character.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "engine/ui/text/UnicodeInfo.h"
#include "engine/ui/text/Utf8.h"

namespace engine::text {
namespace {

using texttest::FamilyOf;
using texttest::Params;
using texttest::SharedEngine;

// The sample is laid out with the language set, because the same Han character may resolve to a
// different face under another language.
struct LanguageCase {
    const char* language;
    const char* sample;
    const char* family;  // expected face family of every visible glyph
};

// One sample per language the game ships.
const LanguageCase kLanguages[] = {
    {"zh-Hans", "金币推土机，快来玩！", "Noto Sans CJK SC"},
    {"en", "Coins for you!", "Noto Sans"},
    {"zh-Hant", "金幣推土機，快來玩！", "Noto Sans CJK TC"},
    {"fr", "Pièces gagnées à l'écran", "Noto Sans"},
    {"de", "Münzen für dich, Größe", "Noto Sans"},
    {"it", "Città più monete", "Noto Sans"},
    {"es", "¡Monedas para ti! Año", "Noto Sans"},
    {"pt", "Moedas não são grátis", "Noto Sans"},
    {"ja", "コインを集めよう。", "Noto Sans CJK JP"},
    {"ko", "동전을 모으세요", "Noto Sans CJK KR"},
    {"ru", "Монеты для тебя", "Noto Sans"},
    {"pt-BR", "Você ganhou moedas", "Noto Sans"},
    {"nl", "Munten voor jou, één", "Noto Sans"},
    {"tr", "Paralarınızı şimdi toplayın, ğ", "Noto Sans"},
    {"fil", "Mga barya para sa iyo", "Noto Sans"},
    {"id", "Koin untukmu", "Noto Sans"},
    {"ms", "Syiling untuk anda", "Noto Sans"},
    {"th", "เหรียญสำหรับคุณ", "Noto Sans Thai"},
    {"vi", "Tiền xu của bạn, Việt Nam", "Noto Sans"},
    {"ar", "عملات لك", "Noto Sans Arabic"},
    {"hi", "आपके लिए सिक्के", "Noto Sans Devanagari"},
};

TEST(ShapingTest, EveryLanguageShapesWithItsFontAndNoMissingGlyphs) {
    TextEngine& engine = SharedEngine();
    for (const auto& c : kLanguages) {
        const auto layout = engine.Layout(c.sample, Params(32.0f, c.language));
        ASSERT_FALSE(layout->glyphs.empty()) << c.language;
        for (const auto& g : layout->glyphs) {
            EXPECT_NE(g.glyph, 0u) << c.language << " cluster " << g.cluster;
            uint32_t length = 0;
            // The cluster leads back to the character behind the glyph. DecodeAt also reports the
            // character's byte length through its last argument, which this test has no use for.
            const char32_t ch = Utf8::DecodeAt(layout->plainText, g.cluster, length);
            // A space must still have a real glyph, but which face supplies it is left open; only
            // visible characters are held to the expected family.
            if (!UnicodeInfo::IsBreakingSpace(ch)) {
                EXPECT_EQ(FamilyOf(engine, g), c.family) << c.language << " cluster " << g.cluster;
            }
        }
        EXPECT_GT(layout->width, 0.0f) << c.language;
    }
}

// Uses one character that all the regional faces contain, so nothing but the language tag can
// decide between them. The tags zh-CN and zh_TW show that a region implies a script and that an
// underscore works like a hyphen.
TEST(ShapingTest, HanCharactersTakeTheRegionalFaceOfTheLanguage) {
    TextEngine& engine = SharedEngine();
    const struct {
        const char* language;
        const char* family;
    } cases[] = {{"zh-Hans", "Noto Sans CJK SC"}, {"zh-CN", "Noto Sans CJK SC"},
                 {"zh-Hant", "Noto Sans CJK TC"}, {"zh_TW", "Noto Sans CJK TC"},
                 {"ja", "Noto Sans CJK JP"},      {"ko", "Noto Sans CJK KR"}};
    std::set<uint32_t> glyphIds;
    for (const auto& c : cases) {
        const auto layout = engine.Layout("骨", Params(32.0f, c.language));
        ASSERT_EQ(layout->glyphs.size(), 1u);
        EXPECT_EQ(FamilyOf(engine, layout->glyphs[0]), c.family) << c.language;
        // Collects the ids in a set, so languages that share a glyph id count once.
        glyphIds.insert(layout->glyphs[0].glyph);
    }
    // 骨 is drawn differently in simplified, traditional and Japanese usage.
    EXPECT_GE(glyphIds.size(), 3u);
}

TEST(ShapingTest, ArabicLettersJoinAndRunRightToLeft) {
    TextEngine& engine = SharedEngine();
    const std::string word = "كتب";  // kaf, teh, beh: initial, medial, final forms
    const auto joined = engine.Layout(word, Params(32.0f, "ar"));
    EXPECT_TRUE(joined->rightToLeft);
    ASSERT_EQ(joined->lines.size(), 1u);
    EXPECT_TRUE(joined->lines[0].rightToLeft);

    // Each letter alone takes its isolated form; in the word it takes a joining form.
    int differing = 0;
    // Lays out each letter by itself as a reference. The letters are two bytes each, so substr
    // takes bytes 0-1, 2-3 and 4-5, and those starts are also the clusters to look for in the
    // joined word.
    for (const auto& cp : Utf8::Decode(word)) {
        const auto alone = engine.Layout(word.substr(cp.byte, cp.length), Params(32.0f, "ar"));
        ASSERT_EQ(alone->glyphs.size(), 1u);
        for (const auto& g : joined->glyphs) {
            if (g.cluster == cp.byte && g.glyph != alone->glyphs[0].glyph) {
                ++differing;
            }
        }
    }
    // With three letters in the word, this asks that each of them changed its shape.
    EXPECT_GE(differing, 3);

    // Visual order: left to right on screen is last to first in the text.
    const auto& glyphs = joined->glyphs;
    // For this word the clusters come out as 4, 2, 0 while x grows, so both comparisons are strict
    // and run in opposite directions.
    for (size_t i = 1; i < glyphs.size(); ++i) {
        EXPECT_LT(glyphs[i - 1].x, glyphs[i].x);
        EXPECT_GT(glyphs[i - 1].cluster, glyphs[i].cluster);
    }
}

TEST(ShapingTest, LatinInsideArabicKeepsItsOwnOrder) {
    TextEngine& engine = SharedEngine();
    const std::string text = "عملات Coin لك";
    const auto layout = engine.Layout(text, Params(32.0f, "ar"));
    ASSERT_TRUE(layout->rightToLeft);
    float xC = -1;
    float xn = -1;
    float xFirstArabic = -1;
    float xLastArabic = -1;
    for (const auto& g : layout->glyphs) {
        // Clusters and find() both count bytes. The first word is five letters of two bytes and a
        // space follows it, so 'C' is at 11, 'n' at 14 and the last word at 16.
        if (g.cluster == text.find('C'))
            xC = g.x;
        if (g.cluster == text.find('n'))
            xn = g.x;
        if (g.cluster == 0)
            xFirstArabic = g.x;
        if (g.cluster == text.find("لك"))
            xLastArabic = g.x;
    }
    EXPECT_LT(xC, xn);            // "Coin" reads left to right
    EXPECT_GT(xFirstArabic, xn);  // the first word is rightmost
    EXPECT_LT(xLastArabic, xC);   // the last word is leftmost
}

// Latin text with no language set would be detected as left to right, so a right-to-left line here
// can come only from the direction parameter.
TEST(ShapingTest, ForcedDirectionOverridesDetection) {
    TextEngine& engine = SharedEngine();
    auto p = Params();
    p.direction = TextDirection::RightToLeft;
    // Start alignment needs a box to align in; without a width there would be no far edge to
    // measure against.
    p.maxWidth = 400;
    p.align = HorizontalAlign::Start;
    const auto layout = engine.Layout("abc", p);
    ASSERT_EQ(layout->lines.size(), 1u);
    EXPECT_TRUE(layout->lines[0].rightToLeft);
    // In a right-to-left line Start means the right edge, so the line's x plus its width must
    // reach the full 400.
    EXPECT_NEAR(layout->lines[0].x + layout->lines[0].width, 400.0f, 0.01f);
    // Latin letters still read left to right inside a right-to-left paragraph.
    EXPECT_LT(layout->glyphs[0].cluster, layout->glyphs[2].cluster);
}

TEST(ShapingTest, DevanagariConjunctFormsOneReorderedCluster) {
    TextEngine& engine = SharedEngine();
    const std::string text = "क्षि";  // ka, virama, ssa, vowel sign i
    const auto layout = engine.Layout(text, Params(32.0f, "hi"));
    // Four code points must give fewer glyphs, which shows that the conjunct was formed and not
    // drawn letter by letter.
    EXPECT_LT(layout->glyphs.size(), Utf8::Decode(text).size());
    for (const auto& g : layout->glyphs) {
        // Reordering merges the whole syllable into one cluster, so even the glyph of the last
        // code point reports byte 0.
        EXPECT_EQ(g.cluster, 0u);
        EXPECT_NE(g.glyph, 0u);
    }
    // The i-matra is written after the conjunct but drawn before (left of) it.
    const auto conjunct = engine.Layout("क्ष", Params(32.0f, "hi"));
    // The conjunct alone gives the reference glyph. Its single id must turn up last in the full
    // syllable, leaving the vowel sign as the first of the two glyphs.
    ASSERT_EQ(conjunct->glyphs.size(), 1u);
    ASSERT_EQ(layout->glyphs.size(), 2u);
    EXPECT_EQ(layout->glyphs.back().glyph, conjunct->glyphs[0].glyph);
    EXPECT_NE(layout->glyphs.front().glyph, conjunct->glyphs[0].glyph);
    EXPECT_LT(layout->glyphs.front().x, layout->glyphs.back().x);
}

TEST(ShapingTest, ThaiMarksSitOnTheirBaseWithoutAdvance) {
    TextEngine& engine = SharedEngine();
    const auto layout = engine.Layout("ที่", Params(32.0f, "th"));  // tho thahan, sara ii, mai ek
    ASSERT_EQ(layout->glyphs.size(), 3u);
    const auto& base = layout->glyphs[0];
    EXPECT_GT(base.advance, 0.0f);
    // Both marks must start within the base's advance, with half a pixel of slack on the right. If
    // either had an advance of its own, the next consonant would be pushed away.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(layout->glyphs[i].advance, 0.0f);
        EXPECT_LE(layout->glyphs[i].x, base.x + base.advance + 0.5f);
        EXPECT_GE(layout->glyphs[i].x, base.x);
    }
    // With two zero advances the line is just as wide as the base letter.
    EXPECT_NEAR(layout->width, base.advance, 0.01f);
}

TEST(ShapingTest, VietnameseCombiningMarksTakeNoExtraSpace) {
    TextEngine& engine = SharedEngine();
    const auto composed = engine.Layout("Việt", Params(32.0f, "vi"));
    // Spells the vowel as e, dot below and circumflex, three code points where the composed text
    // has one. The widths must agree whether the shaper composes them or stacks the marks.
    const auto decomposed = engine.Layout("Vie\u0323\u0302t", Params(32.0f, "vi"));
    EXPECT_NEAR(decomposed->width, composed->width, 0.5f);
    for (const auto& g : decomposed->glyphs) {
        EXPECT_NE(g.glyph, 0u);
        uint32_t length = 0;
        // True only where a mark kept a glyph with its own cluster; a mark that was composed into
        // its base has no glyph to check.
        if (UnicodeInfo::IsMark(Utf8::DecodeAt(decomposed->plainText, g.cluster, length))) {
            EXPECT_EQ(g.advance, 0.0f);
        }
    }
    // A mark NotoSans has no precomposed form for stays a zero-advance glyph.
    const auto stacked = engine.Layout("q\u0302", Params(32.0f, "vi"));
    ASSERT_EQ(stacked->glyphs.size(), 2u);
    EXPECT_EQ(stacked->glyphs[1].advance, 0.0f);
    EXPECT_GT(stacked->glyphs[1].x, stacked->glyphs[0].x);
}

TEST(ShapingTest, CjkCharactersAreWiderThanLatinLetters) {
    TextEngine& engine = SharedEngine();
    const auto cjk = engine.Layout("金币推土机", Params(32.0f, "zh-Hans"));
    const auto latin = engine.Layout("coins", Params(32.0f));
    // Both samples have five characters, so dividing by 5 compares average widths per character;
    // the ideographs must be over 30 percent wider.
    EXPECT_GT(cjk->width / 5.0f, latin->width / 5.0f * 1.3f);
    // Five ideographs at size 32 come to 160, with a tolerance of 1 for the whole line.
    EXPECT_NEAR(cjk->width, 5 * 32.0f, 1.0f);  // full-width ideographs are one em each
}

TEST(ShapingTest, EmojiComeFromTheColourFontAndSequencesCombine) {
    TextEngine& engine = SharedEngine();
    const auto layout = engine.Layout("Coins \U0001FA99 x3", Params());
    bool sawEmoji = false;
    for (const auto& g : layout->glyphs) {
        // "Coins " is six bytes, so the coin emoji starts at byte 6. The colour flag must be set
        // on that glyph and on no other.
        const bool emoji = g.cluster == 6;
        EXPECT_EQ((g.flags & kGlyphColor) != 0, emoji) << g.cluster;
        if (emoji) {
            sawEmoji = true;
            EXPECT_EQ(FamilyOf(engine, g), "Noto Color Emoji");
        } else {
            EXPECT_EQ(FamilyOf(engine, g), "Noto Sans") << g.cluster;
        }
    }
    EXPECT_TRUE(sawEmoji);
    // Family (man, ZWJ, woman, ZWJ, girl) and a flag each become one glyph.
    for (const char* sequence :
         {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F1EF\U0001F1F5"}) {
        // The family is five code points and the flag two regional indicators. More than one glyph
        // would mean that the font's ligature was missed or that the sequence was split between
        // fonts before shaping.
        const auto seq = engine.Layout(sequence, Params());
        ASSERT_EQ(seq->glyphs.size(), 1u) << sequence;
        EXPECT_NE(seq->glyphs[0].glyph, 0u);
        EXPECT_TRUE(seq->glyphs[0].flags & kGlyphColor);
    }
}

TEST(ShapingTest, HeadingFamilyUsesCherryBombAndFallsBackForOtherScripts) {
    TextEngine& engine = SharedEngine();
    auto p = Params();
    p.family = "heading";
    const auto latin = engine.Layout("Level 12", p);
    for (const auto& g : latin->glyphs)
        EXPECT_EQ(FamilyOf(engine, g), "Cherry Bomb");
    // The family stays "heading", so the Cyrillic text starts from the heading font and must fall
    // through to a face that has the letters.
    p.language = "ru";
    const auto cyrillic = engine.Layout("Уровень", p);
    for (const auto& g : cyrillic->glyphs) {
        EXPECT_NE(g.glyph, 0u);
        EXPECT_EQ(FamilyOf(engine, g), "Noto Sans");
    }
}

TEST(ShapingTest, BoldAndItalicUseTheirFacesOrSyntheticStyles) {
    TextEngine& engine = SharedEngine();
    const auto latin = engine.Layout("<b>B</b><i>I</i><b><i>X</i></b>", Params());
    ASSERT_EQ(latin->glyphs.size(), 3u);
    // The three glyphs follow the three tagged runs in order, so indexes 0, 1 and 2 are bold,
    // italic and both.
    EXPECT_EQ(engine.Fonts().Info(latin->glyphs[0].face)->styleName, "Bold");
    EXPECT_EQ(engine.Fonts().Info(latin->glyphs[1].face)->styleName, "Italic");
    EXPECT_EQ(engine.Fonts().Info(latin->glyphs[2].face)->styleName, "Bold Italic");
    for (const auto& g : latin->glyphs) {
        // A real face already has the style; a synthetic flag on top of it would apply the effect
        // twice.
        EXPECT_FALSE(g.flags & (kGlyphSyntheticBold | kGlyphSyntheticItalic));
    }
    // Thai has a bold face but no italic one: italic is slanted by the renderer.
    const auto thai = engine.Layout("<b><i>ก</i></b>", Params(32.0f, "th"));
    ASSERT_EQ(thai->glyphs.size(), 1u);
    EXPECT_EQ(engine.Fonts().Info(thai->glyphs[0].face)->styleName, "Bold");
    EXPECT_TRUE(thai->glyphs[0].flags & kGlyphSyntheticItalic);
    EXPECT_FALSE(thai->glyphs[0].flags & kGlyphSyntheticBold);
    // Cherry Bomb has one weight: bold is emboldened and a little wider.
    auto p = Params();
    p.family = "heading";
    const auto regular = engine.Layout("ABC", p);
    // Bold comes from the parameters here and not from a tag, and has to reach the same synthetic
    // path.
    p.bold = true;
    const auto bold = engine.Layout("ABC", p);
    EXPECT_TRUE(bold->glyphs[0].flags & kGlyphSyntheticBold);
    EXPECT_GT(bold->width, regular->width);
}

}  // namespace
}  // namespace engine::text
