/*
 * Checks what a LanguageText does to the Text beside it when their object wakes: it sets the
 * words, font, style, outline, alignment and reading direction for the current language. Make()
 * builds such an object from fixed template values, so a changed value can be told from a kept
 * one. Current() comes before Make(), because the tests read the result right after waking. Where
 * LanguageText::Ins is used, it is expected to be the component made last.
 */
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITextEngine.h"
#include "localisation/LanguageFonts.h"
#include "localisation/LanguageText.h"

using engine::ui::Text;

namespace {

class LanguageTextTest : public testsupport::LanguageFixture {
protected:
    void SetUp() override {
        LanguageFixture::SetUp();
        // A text engine set by another test, such as the one without fonts further down, must not
        // carry over into this one.
        engine::ui::UITextEngine::Set(nullptr);
        // Languages without a cell here, such as Russian, show the English word. The Arabic text
        // opens with Latin letters, so guessing its direction from the first letter would give
        // left to right.
        UseRows({{"hello",
                  {{LanguageType::English, "Hello"},
                   {LanguageType::Korean, "안녕하세요"},
                   {LanguageType::French, "Bonjour"},
                   {LanguageType::Arabic, "XP مرحبا"}}}});
    }
    void TearDown() override {
        engine::ui::UITextEngine::Set(nullptr);
        LanguageFixture::TearDown();
    }
    // A text as a template makes it: fields set before the object wakes.
    Text* Make(const std::string& key, LanguageText::Type style = LanguageText::Type::None,
               glm::vec4 outline = {0, 0, 0, 0},
               engine::ui::TextAnchor anchor = engine::ui::TextAnchor::UpperLeft) {
        engine::GameObject* go = engine::GameObject::Create("Label");
        // Kept inactive while the fields are filled in; an active object would wake its
        // LanguageText before the key, style and outline were set.
        go->SetActive(false);
        Text* text = go->AddComponent<Text>();
        // These values differ from what the languages set: the font name "body", italics and an
        // outline 2 wide all tell whether the template was left alone.
        text->SetText("template");
        text->SetFont("body");
        text->SetFontSize(40.f);
        text->SetItalic(true);
        text->SetOutline({0.2f, 0.3f, 0.4f, 1.f}, 2.f);
        text->SetAlignment(anchor);
        auto* lt = go->AddComponent<LanguageText>();
        lt->LanguageKey = key;
        lt->TextStyle = style;
        // The default has an alpha of 0, which leaves the template's outline in place.
        lt->selectedColor = outline;
        go->SetActive(true);
        return text;
    }
    void Current(LanguageType language) { LanguageManager::Instance()->SetLanguage(language); }
};

TEST_F(LanguageTextTest, TheKeyGivesTheTextAndAnEmptyKeyKeepsTheTemplates) {
    Current(LanguageType::French);
    // Spaces around a key are ignored, so "  hello " finds the row "hello".
    EXPECT_EQ(Make("  hello ")->text(), "Bonjour");
    EXPECT_EQ(Make("absent")->text(), "absent");
    Text* kept = Make("");
    EXPECT_EQ(kept->text(), "template");
    // Keeping the words doesn't keep the font: it still follows the language.
    EXPECT_EQ(kept->font(), LanguageFonts::kEnglish);
}

TEST_F(LanguageTextTest, EachLanguageTakesItsFontAndStyle) {
    struct Case {
        LanguageType language;
        std::string_view font;
        bool bold, italic;
        const char* tag;
    };
    // All start from the same italic template. Korean ends up italic and not bold, the others bold
    // and not italic. Vietnamese takes the Chinese font, although it is written in Latin letters
    // like French.
    const Case cases[] = {
        {LanguageType::Korean, LanguageFonts::kKorean, false, true, "ko"},
        {LanguageType::French, LanguageFonts::kEnglish, true, false, "fr"},
        {LanguageType::Russian, LanguageFonts::kEnglish, true, false, "ru"},
        {LanguageType::Vietnam, LanguageFonts::kChinese, true, false, "vi"},
        {LanguageType::Japanese, LanguageFonts::kChinese, true, false, "ja"},
        {LanguageType::ChineseTraditional, LanguageFonts::kChinese, true, false, "zh-Hant"},
    };
    for (const Case& c : cases) {
        Current(c.language);
        Text* t = Make("hello");
        EXPECT_EQ(t->font(), c.font) << LanguageTypes::Name(c.language);
        EXPECT_EQ(t->bold(), c.bold) << LanguageTypes::Name(c.language);
        EXPECT_EQ(t->italic(), c.italic) << LanguageTypes::Name(c.language);
        // The tag tells the text which language it is in; languages sharing a font, such as
        // Japanese and traditional Chinese, still get different ones.
        EXPECT_EQ(t->language(), c.tag);
    }
}

TEST_F(LanguageTextTest, ANumberTextKeepsItsTemplateFontInEveryLanguage) {
    // One language for each special treatment: its own font, the Chinese font, and right-to-left
    // text. The number style has to override all three.
    for (LanguageType l : {LanguageType::Korean, LanguageType::Japanese, LanguageType::Arabic}) {
        Current(l);
        Text* t = Make("", LanguageText::Type::Num);
        EXPECT_EQ(t->font(), "body");
        EXPECT_TRUE(t->italic());
    }
}

// Arabic mirrors a keyed text's alignment and reads it right to left even
// when it starts with Latin; numbers, unkeyed texts and other languages keep
// the template's alignment.
TEST_F(LanguageTextTest, ArabicMirrorsTheAlignmentOfKeyedTexts) {
    using engine::text::TextDirection;
    using engine::ui::TextAnchor;
    // Only the horizontal half of an anchor is swapped: UpperLeft becomes UpperRight and LowerLeft
    // becomes LowerRight. A centred text has nothing to swap but is still read right to left.
    const struct {
        LanguageType language;
        std::string key;
        LanguageText::Type style;
        TextAnchor anchor, expected;
        TextDirection direction;
    } cases[] = {
        {LanguageType::Arabic, "hello", LanguageText::Type::None, TextAnchor::UpperLeft,
         TextAnchor::UpperRight, TextDirection::RightToLeft},
        {LanguageType::Arabic, "hello", LanguageText::Type::None, TextAnchor::MiddleRight,
         TextAnchor::MiddleLeft, TextDirection::RightToLeft},
        {LanguageType::Arabic, "hello", LanguageText::Type::None, TextAnchor::LowerLeft,
         TextAnchor::LowerRight, TextDirection::RightToLeft},
        {LanguageType::Arabic, "hello", LanguageText::Type::None, TextAnchor::MiddleCenter,
         TextAnchor::MiddleCenter, TextDirection::RightToLeft},
        {LanguageType::Arabic, "hello", LanguageText::Type::Num, TextAnchor::MiddleLeft,
         TextAnchor::MiddleLeft, TextDirection::Auto},
        {LanguageType::Arabic, "", LanguageText::Type::None, TextAnchor::MiddleLeft,
         TextAnchor::MiddleLeft, TextDirection::Auto},
        {LanguageType::French, "hello", LanguageText::Type::None, TextAnchor::MiddleLeft,
         TextAnchor::MiddleLeft, TextDirection::Auto},
        {LanguageType::Hindi, "hello", LanguageText::Type::None, TextAnchor::UpperRight,
         TextAnchor::UpperRight, TextDirection::Auto},
    };
    for (const auto& c : cases) {
        Current(c.language);
        Text* t = Make(c.key, c.style, {0, 0, 0, 0}, c.anchor);
        // Many rows share a language and a key, so the anchor is needed in the message to tell
        // which one failed.
        const std::string what = std::string(LanguageTypes::Name(c.language)) + " key \"" + c.key +
                                 "\" anchor " + std::to_string(static_cast<int>(c.anchor));
        EXPECT_EQ(t->alignment(), c.expected) << what;
        EXPECT_EQ(t->direction(), c.direction) << what;
        // Asking again keeps the mirrored alignment.
        LanguageText::Ins->ChangeDirection();
        // Swapping the current value once more would turn UpperRight back into UpperLeft and fail
        // here.
        EXPECT_EQ(t->alignment(), c.expected) << what;
    }
    Current(LanguageType::Arabic);
    Text* t = Make("hello");
    // A box much wider than the word leaves slack, so that the side the line sits on can be seen.
    t->rectTransform()->SetSizeDelta({400.f, 60.f});
    const auto layout = t->layout();
    EXPECT_TRUE(layout->rightToLeft);
    ASSERT_FALSE(layout->lines.empty());
    // The line's right end meets the right edge of the box. Aligned left, it would start at the
    // left edge and end well short of this.
    EXPECT_NEAR(layout->lines[0].x + layout->lines[0].width, layout->boxWidth, 0.01f);
}

// Rows are not mirrored: a label aligned towards the icon beside it keeps its
// alignment in Arabic, so it stays by its icon; aligned away from it, or with
// the icon elsewhere in the row, it is mirrored.
TEST_F(LanguageTextTest, ALabelAlignedTowardsTheIconBesideItKeepsItsAlignment) {
    using engine::ui::TextAnchor;
    using engine::ui::UIRect;
    const struct {
        const char* what;
        float iconX;  // icon centre in a 700-wide row, label from x 120 to 520
        TextAnchor anchor, expected;
    } cases[] = {
        {"icon left of a left-aligned label", 60.f, TextAnchor::MiddleLeft, TextAnchor::MiddleLeft},
        {"icon right of a right-aligned label", 600.f, TextAnchor::MiddleRight,
         TextAnchor::MiddleRight},
        {"icon right of a left-aligned label", 600.f, TextAnchor::MiddleLeft,
         TextAnchor::MiddleRight},
        {"icon left of a right-aligned label", 60.f, TextAnchor::UpperRight, TextAnchor::UpperLeft},
    };
    Current(LanguageType::Arabic);
    for (const auto& c : cases) {
        UIRect* row = UIRect::Create("Row");
        // The whole row stays inactive until the icon and the label are placed, since the
        // alignment is chosen from their positions when the label wakes.
        row->gameObject()->SetActive(false);
        row->SetAnchors({0.f, 0.f}, {0.f, 0.f});
        row->SetPivot({0.f, 0.f});
        row->SetSizeDelta({700.f, 140.f});
        UIRect* icon = UIRect::Create("Icon", row);
        icon->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
        icon->SetAnchoredPosition({c.iconX, 0.f});
        // With its centre at 60 the icon covers 10 to 110, ending 10 before the label starts at
        // 120. With its centre at 600 it covers 550 to 650, starting 30 after the label ends at
        // 520.
        icon->SetSizeDelta({100.f, 100.f});
        UIRect* label = UIRect::Create("Label", row);
        label->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
        // The pivot on the left edge makes the position below the label's left end, so it covers
        // 120 to 520.
        label->SetPivot({0.f, 0.5f});
        label->SetAnchoredPosition({120.f, 0.f});
        label->SetSizeDelta({400.f, 90.f});
        Text* text = label->gameObject()->AddComponent<Text>();
        text->SetAlignment(c.anchor);
        label->gameObject()->AddComponent<LanguageText>()->LanguageKey = "hello";
        // Wakes the label with its key, its anchor and its neighbour all in place.
        row->gameObject()->SetActive(true);
        EXPECT_EQ(text->alignment(), c.expected) << c.what;
        // Keeping the alignment doesn't touch the reading direction, which is right to left in all
        // four rows.
        EXPECT_EQ(text->direction(), engine::text::TextDirection::RightToLeft) << c.what;
    }
}

TEST_F(LanguageTextTest, WithAFontMissingNoTextChangesItsFont) {
    // The default setup with its search folders replaced by one that doesn't exist, so fonts can't
    // be found there.
    engine::text::FontLibraryConfig bare = engine::text::FontLibrary::DefaultConfig();
    bare.searchDirectories = {"/nonexistent-fonts"};
    engine::ui::UITextEngine::Set(std::make_unique<engine::text::TextEngine>(bare));
    // Korean has a font of its own, so a change would show as a name other than "body".
    Current(LanguageType::Korean);
    Text* t = Make("hello");
    // The words are translated all the same; font and style stay as the template set them.
    EXPECT_EQ(t->text(), "안녕하세요");
    EXPECT_EQ(t->font(), "body");
    EXPECT_TRUE(t->italic());
}

TEST_F(LanguageTextTest, OpaqueBlackOutlinesAreDrawnNearBlackAndAlphaZeroLeavesTheTemplates) {
    // Full black is raised to 5 of 255 in each colour channel, with the alpha unchanged.
    Text* black = Make("hello", LanguageText::Type::None, {0, 0, 0, 1});
    const glm::vec4 c = black->outlineColor();
    EXPECT_NEAR(c.r, 5.f / 255.f, 1e-6f);
    EXPECT_NEAR(c.b, 5.f / 255.f, 1e-6f);
    EXPECT_FLOAT_EQ(c.a, 1.f);
    // The width is a share of the font size, 40 in Make(), and replaces the template's 2.
    EXPECT_NEAR(black->outlineWidth(), LanguageText::kOutlineEm * 40.f, 1e-5f);
    // The component's own colour field holds the raised value too, not just the text it was
    // applied to.
    EXPECT_NEAR(LanguageText::Ins->selectedColor.g, 5.f / 255.f, 1e-6f);

    // Colours are rounded to whole steps of 255: 0.1 is 25.5 steps and becomes 26. A colour other
    // than black is not raised.
    Text* red = Make("hello", LanguageText::Type::None, {1.f, 0.1f, 0.f, 1.f});
    EXPECT_NEAR(red->outlineColor().g, 26.f / 255.f, 1e-6f);

    // White with an alpha of 0 is no outline colour at all: the template's width of 2 and its red
    // of 0.2 remain.
    Text* none = Make("hello", LanguageText::Type::None, {1, 1, 1, 0});
    EXPECT_FLOAT_EQ(none->outlineWidth(), 2.f);
    EXPECT_FLOAT_EQ(none->outlineColor().r, 0.2f);
}

}  // namespace
