#include <functional>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/ui/Text.h"
#include "game/state/Vo_GameMgr.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/daily/Vo_DailyAttendancePanel.h"
#include "screens/menu/Vo_MenuPanel.h"
#include "screens/menu/Vo_MeterPanel.h"
#include "screens/minigames/Vo_BuyLotteryPanel.h"
#include "screens/minigames/Vo_ScratchCardPanel.h"
#include "screens/popups/Vo_BonusCoinPanel.h"
#include "screens/popups/Vo_BoostPanel.h"
#include "screens/popups/Vo_CashBankruptPanel.h"
#include "screens/popups/Vo_CoinRegenerationPanel.h"
#include "screens/popups/Vo_GetFreePowerUpPanel.h"
#include "screens/popups/Vo_JackpotTipPanel.h"
#include "screens/popups/Vo_LevelUpPanel.h"
#include "screens/popups/Vo_OddsPanel.h"
#include "screens/popups/Vo_ReceiveCashPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"
#include "screens/popups/Vo_SlotAgainPanel.h"
#include "screens/popups/Vo_TournamentPanel.h"
#include "screens/progression/Vo_QuestPanel.h"
#include "screens/settings/Vo_RevuVararSettingPanel.h"

namespace {

// A page laid out in every language: `open` shows it on a started game and
// returns the object whose texts are checked.
struct LanguagePage {
    const char* name;
    std::function<engine::GameObject*(ScreenFixture&)> open;
};

template <typename Page>
Page* ShowPage() {
    return Zorl::ViewMgr::ShowViewPage<Page>();
}

// Every page checked in all 21 languages. Add a page here when its texts
// are keyed.
const LanguagePage kPages[] = {
    {"Hud",
     [](ScreenFixture&) -> engine::GameObject* {
         Vo_MainUIPanel* hud = Vo_MainUIPanel::Instance.Get();
         for (auto* tip :
              {&hud->FirstEnterTip, &hud->TapHereTip, &hud->CollectTip, &hud->OutOfCoinTip})
             (*tip)->SetActive(true);
         return hud->gameObject();
     }},
    {"FreeCoins",
     [](ScreenFixture&) -> engine::GameObject* {
         auto* page = ShowPage<Vo_ReceiveCoinPanel>();
         page->SetCoinCount(100, MeterSource::Videos);
         return page->gameObject();
     }},
    {"FreeCash",
     [](ScreenFixture&) -> engine::GameObject* {
         auto* page = ShowPage<Vo_ReceiveCashPanel>();
         page->SetCashCount(4);
         return page->gameObject();
     }},
    {"LevelUp", [](ScreenFixture&) { return ShowPage<Vo_LevelUpPanel>()->gameObject(); }},
    {"Menu", [](ScreenFixture&) { return ShowPage<Vo_MenuPanel>()->gameObject(); }},
    {"Meter",
     [](ScreenFixture&) -> engine::GameObject* {
         // With a drop the note states the rule, its longer text.
         Vo_GameMgr::ExistingMeter()->Dropped(1);
         return ShowPage<Vo_MeterPanel>()->gameObject();
     }},
    {"Settings", [](ScreenFixture&) { return ShowPage<Vo_RevuVararSettingPanel>()->gameObject(); }},
    {"Boost", [](ScreenFixture&) { return ShowPage<Vo_BoostPanel>()->gameObject(); }},
    {"DailyCalendar",
     [](ScreenFixture&) { return ShowPage<Vo_DailyAttendancePanel>()->gameObject(); }},
    {"Quests", [](ScreenFixture&) { return ShowPage<Vo_QuestPanel>()->gameObject(); }},
    {"CoinRegeneration",
     [](ScreenFixture&) { return ShowPage<Vo_CoinRegenerationPanel>()->gameObject(); }},
    {"Tournament", [](ScreenFixture&) { return ShowPage<Vo_TournamentPanel>()->gameObject(); }},
    {"JackpotTip", [](ScreenFixture&) { return ShowPage<Vo_JackpotTipPanel>()->gameObject(); }},
    {"FreePowerUp",
     [](ScreenFixture&) { return ShowPage<Vo_GetFreePowerUpPanel>()->gameObject(); }},
    {"BonusCoin", [](ScreenFixture&) { return ShowPage<Vo_BonusCoinPanel>()->gameObject(); }},
    {"CashBankrupt", [](ScreenFixture&) { return ShowPage<Vo_CashBankruptPanel>()->gameObject(); }},
    {"SlotAgain", [](ScreenFixture&) { return ShowPage<Vo_SlotAgainPanel>()->gameObject(); }},
    {"ScratchCard", [](ScreenFixture&) { return ShowPage<Vo_ScratchCardPanel>()->gameObject(); }},
    {"Lottery", [](ScreenFixture&) { return ShowPage<Vo_BuyLotteryPanel>()->gameObject(); }},
    {"Odds", [](ScreenFixture&) { return ShowPage<Vo_OddsPanel>()->gameObject(); }},
};

class LanguagePagesTest : public ScreenFixture,
                          public ::testing::WithParamInterface<std::tuple<size_t, int>> {
protected:
    void TearDown() override {
        LanguageManager::ResetInstance();
        ScreenFixture::TearDown();
    }
    void Start(LanguageType language) {
        LanguageManager::ResetInstance();
        Store().SetString(LanguageManager::kStoreKey, LanguageTypes::Name(language));
        BootAndStart();
        ASSERT_EQ(LanguageManager::Instance()->languageKey, language);
    }
};

// What a player would see wrong in one visible text: its key instead of a
// translation, a glyph drawn as a missing-glyph box after the fallback chain,
// or laid-out lines (after best fit) reaching outside the text's rectangle.
void CheckText(const engine::ui::Text& text, const std::string& where) {
    const LanguageText* keyed = text.gameObject()->GetComponent<LanguageText>();
    const std::string what =
        where + " " + text.gameObject()->name() +
        (keyed && !keyed->LanguageKey.empty() ? " (" + keyed->LanguageKey + ")" : "");
    if (keyed && !keyed->LanguageKey.empty()) {
        EXPECT_NE(text.text(), keyed->LanguageKey) << what << " shows its key";
    }
    const auto layout = text.layout();
    for (const auto& g : layout->glyphs) {
        if ((g.flags & engine::text::kGlyphBox) || g.glyph == 0) {
            ADD_FAILURE() << what << " draws a box at byte " << g.cluster << " of \""
                          << layout->plainText << "\"";
            break;
        }
    }
    // Emoji used as icons are pictures sized by their page; their line box
    // (the emoji face's ascent and descent) is not what shows.
    bool picture = !layout->glyphs.empty();
    for (const auto& g : layout->glyphs)
        picture = picture && (g.flags & engine::text::kGlyphColor);
    if (picture)
        return;
    const engine::ui::Rect rect = text.rectTransform()->rect();
    const glm::vec2 origin = text.LayoutOrigin();
    constexpr float kSlack = 0.5f;
    for (const auto& line : layout->lines) {
        if (line.glyphCount == 0)
            continue;
        const float left = origin.x + line.x;
        const float top = line.top;
        const float bottom = line.top + line.ascent + line.descent;
        const std::string body = layout->plainText.substr(line.begin, line.end - line.begin);
        EXPECT_TRUE(left >= rect.xMin() - kSlack && left + line.width <= rect.xMax() + kSlack &&
                    top >= -kSlack && bottom <= rect.height + kSlack)
            << what << ": \"" << body << "\" at " << layout->fontSize << " spans x " << left << ".."
            << left + line.width << ", y " << top << ".." << bottom << " in a " << rect.width
            << " x " << rect.height << " box from x " << rect.xMin();
    }
}

TEST_P(LanguagePagesTest, EveryVisibleTextIsDrawnWholeInsideItsBox) {
    const LanguagePage& page = kPages[std::get<0>(GetParam())];
    const auto language = static_cast<LanguageType>(std::get<1>(GetParam()));
    Start(language);
    engine::GameObject* root = page.open(*this);
    ASSERT_NE(root, nullptr);
    Frames(1);
    const std::string where =
        std::string(page.name) + " in " + std::string(LanguageTypes::Name(language)) + ":";
    bool any = false;
    for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>()) {
        if (!text->gameObject()->activeInHierarchy() || !text->enabled() ||
            text->text().find_first_not_of(" \n") == std::string::npos)
            continue;
        any = true;
        CheckText(*text, where);
    }
    EXPECT_TRUE(any) << where << " shows no text";
}

INSTANTIATE_TEST_SUITE_P(Pages, LanguagePagesTest,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kPages)),
                                            ::testing::Range(1, LanguageTypes::kCount)),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, int>>& p) {
                             return std::string(kPages[std::get<0>(p.param)].name) + "_" +
                                    std::string(LanguageTypes::Name(
                                        static_cast<LanguageType>(std::get<1>(p.param))));
                         });

}  // namespace
