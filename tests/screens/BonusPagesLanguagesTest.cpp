#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/ui/ScratchSurface.h"
#include "game/board/TimedEffect.h"
#include "game/rules/DailyQuest.h"
#include "game/rules/ScratchCardGame.h"
#include "localisation/LanguageManager.h"
#include "screens/PageFixture.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/minigames/TicketShopPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/popups/FreePropPanel.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/OfflineBonusPanel.h"
#include "screens/popups/SlotAgainPanel.h"
#include "screens/progression/DailyQuestPanel.h"
#include "screens/progression/QuestItemCard.h"
#include "screens/progression/QuestPanel.h"
#include "support/PageTableTexts.h"

namespace {

// The bonus games', quests' and reward pop-ups' pages built in each of the
// 21 languages: every text they show comes from the table in that language.
class BonusPagesLanguagesTest : public PageFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        LanguageManager::ResetInstance();
        PageFixture::TearDown();
    }
    // A game started in the test's language, with bonus-game tickets.
    void StartIn() {
        GameSave info;
        info.CoinAmount = 500;
        info.GuideIndex = 5;
        info.ScratchCardCount = 3;
        info.SpinWheelCount = 2;
        info.Save();
        LanguageManager::ResetInstance();
        EXPECT_TRUE(Store().SetString(LanguageManager::kStoreKey, LanguageTypes::Name(Language())));
        StartPlaying();
        ASSERT_EQ(LanguageManager::Instance()->languageKey, Language());
    }
    LanguageType Language() const { return static_cast<LanguageType>(GetParam()); }
    // Checks the texts shown under `root`; returns how many were keyed.
    int Check(engine::GameObject* root, const std::string& what) {
        if (!table)
            table.emplace(Language());
        return table->ExpectShownFromTable(
            root, what + " in " + std::string(LanguageTypes::Name(Language())));
    }
    static void Show(engine::Component* part) {
        if (part)
            part->gameObject()->SetActive(true);
    }
    std::optional<testsupport::PageTableTexts> table;
};

TEST_P(BonusPagesLanguagesTest, TheFlipCardGameReadsInTheLanguage) {
    StartIn();
    arcade::ViewMgr::ShowViewPage<FlipCardPanel>();
    Seconds(0.8);
    FlipCardPanel* page = Page<FlipCardPanel>();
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

// A scratch card of `matches` matches, dealt and scratched whole.
void PlayScratchCard(ScratchCardPanel* page, size_t matches) {
    uint64_t seed = 1;
    for (; seed < 10000; ++seed) {
        engine::Random::Seed(seed);
        if (ScratchCardGame::Deal(ScratchCardPanel::kNumbers).matches.size() == matches)
            break;
    }
    engine::Random::Seed(seed);
    page->PurchaseListener();
}

TEST_P(BonusPagesLanguagesTest, TheScratchCardsAndTheirTicketShopReadInTheLanguage) {
    StartIn();
    auto* page = arcade::ViewMgr::ShowViewPage<ScratchCardPanel>();
    Seconds(0.6);
    ASSERT_NE(page, nullptr);
    EXPECT_GE(Check(page->gameObject(), "the scratch card"), 5);
    for (size_t matches : {1u, 0u}) {
        PlayScratchCard(page, matches);
        Frames(2);
        EXPECT_GE(Check(page->gameObject(), "a card being scratched"), 5);
        engine::ui::ScratchSurface* s = page->EraseProgress.Get();
        s->EraseRect(s->rectTransform()->rect());
        Seconds(ScratchCardPanel::kResultDelay + 0.2);
        ASSERT_TRUE((matches ? page->winbg : page->losebg)->activeInHierarchy());
        EXPECT_GE(Check(page->gameObject(), matches ? "a winning card" : "a losing card"), 7);
        if (matches)
            PressButton(page->btn_PlayOn);
        Seconds(1.5);
    }
    auto* shop = arcade::ViewMgr::ShowViewPage<TicketShopPanel>();
    ASSERT_NE(shop, nullptr);
    for (bool video : {false, true}) {
        shop->ShowAdBtn(video);
        Frames(1);
        EXPECT_EQ(Check(shop->gameObject(), video ? "the ticket video" : "the ticket price"),
                  video ? 3 : 2);
    }
}

TEST_P(BonusPagesLanguagesTest, TheSpinWheelReadsInTheLanguage) {
    StartIn();
    auto* page = arcade::ViewMgr::ShowViewPage<SpinWheelPanel>();
    Seconds(0.6);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->SpinText->text().find('2'), std::string::npos);
    EXPECT_GE(Check(page->gameObject(), "the wheel"), 2);
    page->StartSpin(false, 0, 1);
    Frames(2);
    // Every part at once: the spin and video areas, the spin's label and the
    // reward.
    for (engine::GameObject* go : {page->Spin.Get(), page->SpinAd.Get(), page->spinningLabel.Get(),
                                   page->Reward_root->gameObject()})
        go->SetActive(true);
    Frames(1);
    EXPECT_GE(Check(page->gameObject(), "the wheel's every part"), 8);
}

TEST_P(BonusPagesLanguagesTest, TheQuestsReadInTheLanguageWhateverTheDailyKind) {
    StartIn();
    auto* quests = arcade::ViewMgr::ShowViewPage<QuestPanel>();
    Seconds(0.6);
    ASSERT_NE(quests, nullptr);
    ASSERT_FALSE(quests->Cards().empty());
    // The cards' titles are the items' own, looked up by the item.
    EXPECT_NE(quests->Cards()[0]->Title->text(), "");
    quests->CollectTip->SetActive(true);
    quests->VideoPanel->SetActive(true);
    Frames(1);
    EXPECT_GE(Check(quests->gameObject(), "the collection"), 10);
    quests->VideoPanel->SetActive(false);

    DailyQuestPanel* daily = arcade::ViewMgr::GetViewPage<DailyQuestPanel>();
    ASSERT_NE(daily, nullptr);
    arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
    Seconds(0.6);
    for (int kind = 0; kind < DailyQuestPanel::kKinds; ++kind)
        for (int progress : {0, 3}) {
            mgr->Info->QuestIndex = kind;
            mgr->Info->QuestTarget = 3;
            mgr->Info->QuestProgress = progress;
            mgr->Info->QuestTime = engine::DateTime::Now().AddHours(20);
            daily->Init();
            quests->RefreshDaily();
            Frames(1);
            const std::string what = "daily kind " + std::to_string(kind);
            EXPECT_NE(daily->QuestText->text().find(DailyQuestPanel::KindName(kind)),
                      std::string::npos)
                << what;
            EXPECT_GE(Check(daily->gameObject(), what), 4);
            // A pattern's checks take any argument: the kind's name must be
            // the language's own too.
            if (Language() != LanguageType::English) {
                EXPECT_NE(DailyQuestPanel::KindName(kind),
                          DailyQuest::Names()[static_cast<size_t>(kind)])
                    << what;
            }
            Check(quests->gameObject(), what + " on the collection");
        }
}

TEST_P(BonusPagesLanguagesTest, TheRewardAndNoticePopUpsReadInTheLanguage) {
    StartIn();
    struct Case {
        const char* what;
        std::function<arcade::ViewPage*()> open;
        int keyed;
    };
    const Case cases[] = {
        {"the level-up", [] { return arcade::ViewMgr::ShowViewPage<LevelUpPanel>(); }, 3},
        {"the coins kept while away",
         [] { return arcade::ViewMgr::ShowViewPage<OfflineBonusPanel>(); }, 3},
        {"out of cash", [] { return arcade::ViewMgr::ShowViewPage<CashBankruptPanel>(); }, 2},
        {"the free power-up", [] { return arcade::ViewMgr::ShowViewPage<FreePropPanel>(); }, 3},
        {"the slot's second spin", [] { return arcade::ViewMgr::ShowViewPage<SlotAgainPanel>(); },
         3},
    };
    for (const Case& c : cases) {
        arcade::ViewPage* page = c.open();
        ASSERT_NE(page, nullptr) << c.what;
        Seconds(0.6);
        EXPECT_EQ(Check(page->gameObject(), c.what), c.keyed);
        page->Hide();
        Seconds(0.6);
    }
}

TEST_P(BonusPagesLanguagesTest, TheWordsOfTheBoardsEffectsReadInTheLanguage) {
    StartIn();
    for (const char* effect : {"Cash", "MegaCoin", "Xp", "PushAttack"}) {
        arcade::PoolBase* pop = TimedEffect::ShowOnHud(effect, {-14.f, -1.25f, -100.f});
        ASSERT_NE(pop, nullptr) << effect;
        Frames(1);
        EXPECT_EQ(Check(pop->gameObject(), effect), 1) << effect;
    }
}

// Range leaves out its end, so the parameters run from 1 to kCount - 1 and the language with index
// 0 is not run.
INSTANTIATE_TEST_SUITE_P(Languages, BonusPagesLanguagesTest,
                         ::testing::Range(1, LanguageTypes::kCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // The language's name becomes the test's suffix, so a failure tells
                             // which language it was in. GoogleTest needs such names to be unique
                             // and made of letters, digits and underscores.
                             return std::string(
                                 LanguageTypes::Name(static_cast<LanguageType>(p.param)));
                         });

}  // namespace
