/*
 * Lays out the HUD, the reward pop-ups and the odds page in each language and checks every text
 * that carries a language key. Each test stores a language name, boots the game so that the
 * language manager picks it up, opens its pages and passes their root objects to CheckTexts. The
 * expected counts matter as much as the checks, since a text that lost its key would otherwise be
 * skipped unnoticed.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/menu/Vo_MenuPanel.h"
#include "screens/popups/Vo_OddsPanel.h"
#include "screens/popups/Vo_ReceiveCashPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"

namespace {

// The parameter is a LanguageType as an int, which each test casts back.
class HudLanguagesTest : public ScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    // Fails for each keyed text under `root` (and each text named `patterned`)
    // that is not translated, draws a missing glyph or runs out of its box.
    // Returns how many keyed texts were seen.
    static int CheckTexts(engine::GameObject* root, const std::string& name,
                          const std::string& patterned = "") {
        int keyedCount = 0;
        for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>()) {
            const LanguageText* keyed = text->gameObject()->GetComponent<LanguageText>();
            // A keyed text goes by its key, any other by its object's name, which is what
            // `patterned` is compared with. It lets in texts filled from a pattern, such as the
            // "amount" line with its number.
            const std::string what = keyed ? keyed->LanguageKey : text->gameObject()->name();
            if (!keyed && (patterned.empty() || what != patterned))
                continue;
            if (keyed && !keyed->LanguageKey.empty()) {
                ++keyedCount;
                // A key without a translation shows up as the key itself, so text equal to its key
                // counts as untranslated.
                EXPECT_NE(text->text(), keyed->LanguageKey) << what << " has no text in " << name;
            }
            auto layout = text->layout();
            for (const auto& g : layout->glyphs)
                if ((g.flags & engine::text::kGlyphBox) || g.glyph == 0) {
                    ADD_FAILURE() << what << " in " << name << " draws a box at byte " << g.cluster
                                  << " of \"" << layout->plainText << "\"";
                    break;
                }
            EXPECT_TRUE(layout->fits) << what << " in " << name << " does not fit its box: \""
                                      << layout->plainText << "\" at " << layout->fontSize;
            // The half unit allows for rounding in the measured size.
            EXPECT_LE(layout->width, layout->boxWidth + 0.5f) << what << " in " << name;
            EXPECT_LE(layout->height, layout->boxHeight + 0.5f) << what << " in " << name;
        }
        return keyedCount;
    }
    void Start(LanguageType language) {
        // The manager is one shared instance. It is dropped first and the name stored before
        // booting, so the new instance starts from this language and not the last test's.
        LanguageManager::ResetInstance();
        Store().SetString(LanguageManager::kStoreKey, LanguageTypes::Name(language));
        BootAndStart();
        ASSERT_EQ(LanguageManager::Instance()->languageKey, language);
    }

    void TearDown() override {
        // Drops the instance again so that the language does not leak into the tests that follow.
        LanguageManager::ResetInstance();
        ScreenFixture::TearDown();
    }
};

// The HUD and its first-run guide laid out in each language: every keyed
// text is translated, has a face for each of its characters and stays inside
// its rectangle.
TEST_P(HudLanguagesTest, EveryKeyedTextIsDrawnWholeInsideItsBox) {
    const auto language = static_cast<LanguageType>(GetParam());
    const std::string name(LanguageTypes::Name(language));
    Start(language);
    Vo_MainUIPanel* hud = Hud();
    ASSERT_NE(hud, nullptr);
    // In play these tips appear at different stages; all are switched on together so that one pass
    // covers them.
    for (auto* tip : {&hud->FirstEnterTip, &hud->TapHereTip, &hud->CollectTip, &hud->OutOfCoinTip})
        (*tip)->SetActive(true);
    Frames(1);
    EXPECT_GE(CheckTexts(hud->gameObject(), name), 12) << "keyed texts found";
}

TEST_P(HudLanguagesTest, TheRewardPopUpsAreDrawnWholeInsideTheirBoxes) {
    const auto language = static_cast<LanguageType>(GetParam());
    const std::string name(LanguageTypes::Name(language));
    Start(language);
    Vo_ReceiveCoinPanel* coins = Zorl::ViewMgr::ShowViewPage<Vo_ReceiveCoinPanel>();
    coins->SetCoinCount(100);
    Frames(1);
    // Two is the number of keyed texts; the "amount" line is checked but not counted, having no
    // key.
    EXPECT_EQ(CheckTexts(coins->gameObject(), name, "amount"), 2);
    Vo_ReceiveCashPanel* cash = Zorl::ViewMgr::ShowViewPage<Vo_ReceiveCashPanel>();
    cash->SetCashCount(4);
    Frames(1);
    EXPECT_EQ(CheckTexts(cash->gameObject(), name, "amount"), 2);
    // The number must survive the translated pattern, whatever words surround it.
    EXPECT_NE(cash->amount->text().find('4'), std::string::npos);
}

// The odds page with every table's lines, and the menu's control that opens it.
TEST_P(HudLanguagesTest, TheOddsPageIsDrawnWholeInsideItsBoxes) {
    const auto language = static_cast<LanguageType>(GetParam());
    const std::string name(LanguageTypes::Name(language));
    Start(language);
    Vo_OddsPanel* odds = Zorl::ViewMgr::ShowViewPage<Vo_OddsPanel>();
    Frames(1);
    EXPECT_EQ(CheckTexts(odds->gameObject(), name), 2);
    Vo_MenuPanel* menu = Zorl::ViewMgr::ShowViewPage<Vo_MenuPanel>();
    Frames(1);
    // Only the odds button's own texts are checked here, not the whole menu.
    EXPECT_EQ(CheckTexts(menu->btn_Odds->gameObject(), name), 1);
}

// Runs from 1 to kCount - 1, leaving value 0 out. The language names become test names, so each
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, HudLanguagesTest, ::testing::Range(1, LanguageTypes::kCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(
                                 LanguageTypes::Name(static_cast<LanguageType>(p.param)));
                         });

}  // namespace
