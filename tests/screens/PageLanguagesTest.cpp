#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "app/SavingNotice.h"
#include "engine/sdk/ad/AdPresenter.h"
#include "engine/ui/Text.h"
#include "framework/LoadPanel.h"
#include "framework/PausePanel.h"
#include "localisation/LanguageManager.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/menu/MenuPanel.h"
#include "screens/menu/OfferBubbleView.h"
#include "screens/popups/AdBanner.h"
#include "screens/popups/AdShowPanel.h"
#include "screens/popups/BoostPanel.h"
#include "screens/popups/CoinRegenerationPanel.h"
#include "screens/popups/JackpotInfoPanel.h"
#include "screens/popups/LevelEventPanel.h"
#include "screens/popups/OddsPanel.h"
#include "screens/popups/PreloadPanel.h"
#include "screens/settings/SettingsPanel.h"
#include "screens/shop/ShopPanel.h"
#include "support/PageTableTexts.h"

namespace {

using arcade::ViewMgr;
using testsupport::PageTableTexts;

class PageLanguagesTest : public ScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    LanguageType Language() const { return static_cast<LanguageType>(GetParam()); }
    void Start() {
        LanguageManager::ResetInstance();
        EXPECT_TRUE(Store().SetString(LanguageManager::kStoreKey, LanguageTypes::Name(Language())));
        BootAndStart();
        ASSERT_EQ(LanguageManager::Instance()->languageKey, Language());
    }
    void TearDown() override {
        AdBanner::HideBanner();
        AdBanner::Reset();
        LanguageManager::ResetInstance();
        ScreenFixture::TearDown();
    }
    // Checks every text under `root` and that the page has keyed texts at all.
    void Check(const PageTableTexts& table, engine::GameObject* root, const std::string& page) {
        ASSERT_NE(root, nullptr) << page;
        EXPECT_GT(table.ExpectAllFromTable(root, page), 0) << page << " has no keyed text";
    }
    template <typename T>
    engine::GameObject* Shown() {
        T* page = ViewMgr::ShowViewPage<T>();
        Frames(1);
        return page ? page->gameObject() : nullptr;
    }
};

// Each page around the board, in each language, in the states that change its
// texts: every text a player can read there is the table's text in that
// language, patterns filled with numbers.
TEST_P(PageLanguagesTest, EveryPageShowsOnlyTheTablesTexts) {
    Start();
    const PageTableTexts table(Language());

    struct Page {
        const char* name;
        std::function<engine::GameObject*()> open;
    };
    const std::vector<Page> pages = {
        {"settings", [&] { return Shown<SettingsPanel>(); }},
        {"sound", [&] { return Shown<arcade::PausePanel>(); }},
        {"loading", [&] { return Shown<arcade::LoadPanel>(); }},
        {"menu",
         [&] {
             engine::GameObject* menu = Shown<MenuPanel>();
             ViewMgr::GetViewPage<MenuPanel>()->CollectTip->SetActive(true);
             return menu;
         }},
        {"offers", [&] { return ViewMgr::GetViewPage<OfferBubbleView>()->gameObject(); }},
        {"boosts", [&] { return Shown<BoostPanel>(); }},
        {"odds", [&] { return Shown<OddsPanel>(); }},
        {"coin regeneration", [&] { return Shown<CoinRegenerationPanel>(); }},
        {"tournament", [&] { return Shown<LevelEventPanel>(); }},
        {"jackpot tip", [&] { return Shown<JackpotInfoPanel>(); }},
        {"preload", [&] { return ViewMgr::GetViewPage<PreloadPanel>()->gameObject(); }},
        {"hud", [&] { return Hud()->gameObject(); }},
        {"shop waiting", [&] { return Shown<ShopPanel>(); }},
        {"shop ready",
         [&] {
             mgr->Info->CollectTime =
                 engine::DateTime::Now().AddTicks(-engine::DateTime::kTicksPerSecond);
             engine::GameObject* shop = Shown<ShopPanel>();
             ViewMgr::GetViewPage<ShopPanel>()->CountDown();
             return shop;
         }},
        // Its reward pop-up is checked hidden, as every text is.
        {"calendar", [&] { return Shown<CalendarPanel>(); }},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        Check(table, page.open(), page.name);
    }
    // The regeneration countdown the HUD shows below 30 coins.
    mgr->Info->CoinAmount = 5;
    Seconds(1.0);
    EXPECT_TRUE(table.Has(Hud()->Timer->text()) || !PageTableTexts::HasWord(Hud()->Timer->text()))
        << Hud()->Timer->text();
    EXPECT_NE(Hud()->Timer->text(), "hud_regen_seconds");
}

// The house ads and the banner's promotions, each of them, counting down and
// done: their titles, pitches and countdowns are the table's.
TEST_P(PageLanguagesTest, TheAdPageAndTheBannerShowOnlyTheTablesTexts) {
    Start();
    const PageTableTexts table(Language());
    auto* page = ViewMgr::ShowViewPage<AdShowPanel>();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 12; ++i) {
        engine::AdPresentation ad;
        ad.format = i % 2 ? engine::AdFormat::Rewarded : engine::AdFormat::Interstitial;
        ad.adId = "ad" + std::to_string(i);
        ad.creative = "house";
        ad.countdownSeconds = 0.5f;
        page->Present(ad, {});
        Frames(2);
        Check(table, page->gameObject(), "ad page counting down " + ad.adId);
        EXPECT_FALSE(page->Countdown->text().empty());
        Seconds(1.0);
        Check(table, page->gameObject(), "ad page done " + ad.adId);
        EXPECT_TRUE(page->OnBack());
    }
    for (int i = 0; i < 12; ++i) {
        AdBanner::ShowBanner("banner" + std::to_string(i));
        Frames(1);
        ASSERT_NE(AdBanner::Instance.Get(), nullptr);
        Check(table, AdBanner::Instance->gameObject(), "banner " + std::to_string(i));
        EXPECT_FALSE(AdBanner::Instance->Line->text().empty());
    }
}

// The saving notice's toast: the store's known phrases in the player's
// language, an unknown one in the store's words inside the translated notice.
TEST_P(PageLanguagesTest, TheSavingNoticeSpeaksThePlayersLanguage) {
    LanguageManager::ResetInstance();
    EXPECT_TRUE(Store().SetString(LanguageManager::kStoreKey, LanguageTypes::Name(Language())));
    const PageTableTexts table(Language());
    for (const char* phrase : {"the disk is full", "the data folder is read-only",
                               "the data folder may not be written (permission refused)"}) {
        const std::string toast = SavingNotice::ToastText(phrase);
        EXPECT_TRUE(table.Has(toast)) << toast;
        if (Language() != LanguageType::English) {
            EXPECT_EQ(toast.find(phrase), std::string::npos) << toast;
        }
    }
    const std::string other =
        SavingNotice::ToastText("the store cannot be written (disk I/O error)");
    EXPECT_NE(other.find("the store cannot be written (disk I/O error)"), std::string::npos);
    EXPECT_EQ(other.find("saving_notice"), std::string::npos);
}

// The range starts at 1, so the language numbered 0 is not run, and it stops before kCount. The
// language's name becomes part of the test's name, which makes a failure easy to place.
INSTANTIATE_TEST_SUITE_P(Languages, PageLanguagesTest, ::testing::Range(1, LanguageTypes::kCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(
                                 LanguageTypes::Name(static_cast<LanguageType>(p.param)));
                         });

// English gives exactly the texts the pages had before they were keyed.
TEST(PageEnglishTest, EnglishPatternsGiveTheirFormerTexts) {
    LanguageManager::ResetInstance();
    LanguageManager* texts = LanguageManager::Instance();
    texts->SetLanguage(LanguageType::English);
    struct Case {
        std::string got;
        std::string want;
    };
    // The wanted texts are written out instead of read from the table, so a changed English entry
    // fails here. The U+FE0E after the triangle asks for its plain text form rather than an emoji.
    const Case cases[] = {
        {texts->Format("menu_free_coins", {"20"}), "FREE 20 COINS"},
        {texts->Format("offer_free", {"\u25B6\uFE0E"}), "\u25B6\uFE0E FREE"},
        {texts->Format("ad_reward_in", {"3"}), "Reward in 3"},
        {texts->Format("ad_ends_in", {"3"}), "Ad ends in 3"},
        {texts->Format("shop_gift_every", {"15"}), "every 15 minutes"},
        {texts->Format("daily_day", {"7"}), "DAY 7"},
        {texts->Format("hud_regen_seconds", {"29"}), "29s"},
        {SavingNotice::ToastText("the disk is full"),
         "Progress cannot be saved:\nthe disk is full."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    // Drops the manager so that later tests do not inherit English.
    LanguageManager::ResetInstance();
}

class PageMarksTest : public ScreenFixture {};

// The settings page's marks (the picker's arrow, the rows' chevrons) have a
// face that draws them, not the missing-glyph box.
TEST_F(PageMarksTest, TheSettingsPageDrawsEveryMark) {
    BootAndStart();
    auto* page = ViewMgr::ShowViewPage<SettingsPanel>();
    ASSERT_NE(page, nullptr);
    Frames(1);
    int marks = 0;
    for (engine::ui::Text* text : page->gameObject()->GetComponentsInChildren<engine::ui::Text>()) {
        if (text->gameObject()->name() != "Arrow")
            continue;
        ++marks;
        for (const auto& g : text->layout()->glyphs)
            EXPECT_FALSE((g.flags & engine::text::kGlyphBox) || g.glyph == 0)
                << "\"" << text->text() << "\" is drawn as a box";
    }
    EXPECT_EQ(marks, 5);
}

}  // namespace
