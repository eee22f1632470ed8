#include <string>

#include <gtest/gtest.h>

#include "localisation/LanguageManager.h"
#include "localisation/TableTexts.h"
#include "screens/PageFixture.h"
#include "screens/minigames/Vo_CardPanel.h"

namespace {

// The bonus games', quests' and reward pop-ups' pages built in each of the
// 21 languages: every text they show comes from the table in that language.
class BonusPagesLanguagesTest : public PageFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        LanguageManager::ResetInstance();
        PageFixture::TearDown();
    }
    // A game started in the test's language.
    void StartIn() {
        LanguageManager::ResetInstance();
        Store().SetString(LanguageManager::kStoreKey, LanguageTypes::Name(Language()));
        StartPlaying();
        ASSERT_EQ(LanguageManager::Instance()->languageKey, Language());
    }
    LanguageType Language() const { return static_cast<LanguageType>(GetParam()); }
    // Checks the texts shown under `root`; returns how many were keyed.
    int Check(engine::GameObject* root, const std::string& what) {
        return testsupport::ExpectTextsFromTable(
            root, what + " in " + std::string(LanguageTypes::Name(Language())));
    }
    static void Show(engine::Component* part) {
        if (part)
            part->gameObject()->SetActive(true);
    }
};

TEST_P(BonusPagesLanguagesTest, TheFlipCardGameReadsInTheLanguage) {
    StartIn();
    Zorl::ViewMgr::ShowViewPage<Vo_CardPanel>();
    Seconds(0.8);
    Vo_CardPanel* page = Page<Vo_CardPanel>();
    ASSERT_NE(page, nullptr);
    EXPECT_GE(Check(page->gameObject(), "the intro"), 4);
    PressButton(page->btn_Play);
    Seconds(0.5);
    for (int i = 0; i < 3; ++i)
        PressButton(page->Card[static_cast<size_t>(i)]);
    Seconds(2.3);
    ASSERT_TRUE(page->OfferShown());
    EXPECT_FALSE(page->RareChance1->text().empty());
    EXPECT_GE(Check(page->gameObject(), "the offer"), 6);
    // The claimed chest's texts, shown together.
    Show(page->OpenReward.Get());
    Show(page->btn_Open ? page->btn_Open->transform()->parent() : nullptr);
    Show(page->btn_Back.Get());
    Frames(1);
    EXPECT_GE(Check(page->gameObject(), "the claimed chest"), 9);
}

INSTANTIATE_TEST_SUITE_P(Languages, BonusPagesLanguagesTest,
                         ::testing::Range(1, LanguageTypes::kCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(
                                 LanguageTypes::Name(static_cast<LanguageType>(p.param)));
                         });

}  // namespace
