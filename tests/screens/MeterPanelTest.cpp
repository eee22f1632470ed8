#include <string>

#include "game/state/PlayerMeter.h"
#include "screens/PageFixture.h"
#include "screens/menu/MenuPanel.h"
#include "screens/menu/MeterPanel.h"

namespace {

class MeterPanelTest : public PageFixture {
protected:
    // Opens the menu from the HUD, then the meter from the menu.
    MeterPanel* OpenFromMenu() {
        PressButton(Hud()->btn_MenuBtn);
        Seconds(0.6);
        auto* menu = Page<MenuPanel>();
        EXPECT_TRUE(Shown(menu));
        PressButton(menu->btn_Meter);
        Seconds(0.6);
        EXPECT_FALSE(Shown(menu)) << "the meter takes the menu's place";
        return Page<MeterPanel>();
    }
    std::string Value(MeterPanel* page, MeterPanel::Row row) {
        return page->Values[size_t(row)]->text();
    }
    float BarHeight(MeterPanel* page, int daysAgo) {
        return page->Bars[size_t(MeterPanel::kChartDays - 1 - daysAgo)]->sizeDelta().y;
    }
};

// A meter as a player would have it after some days: the page shows the
// record's figures for each span, its return, and a bar for each day played.
TEST_F(MeterPanelTest, ItShowsTheRecordsFiguresForEachSpanAndABarADay) {
    const std::string today = PlayerMeter::DayText(PlayerMeter::DayNumber(now));
    const std::string twoDaysAgo = PlayerMeter::DayText(PlayerMeter::DayNumber(now) - 2);
    const std::string longAgo = PlayerMeter::DayText(PlayerMeter::DayNumber(now) - 20);
    ASSERT_TRUE(Store()
                    .SetString(PlayerMeter::kKey,
                               R"({"all":{"dropped":400,"front":300,"shop":30,"lost":9,"slot":20,)"
                               R"("quests":5,"regen":3},"days":[)"
                               R"({"day":")" +
                                   longAgo +
                                   R"(","dropped":200,"front":100},)"
                                   R"({"day":")" +
                                   twoDaysAgo +
                                   R"(","dropped":100,"front":150,"lost":4},)"
                                   R"({"day":")" +
                                   today +
                                   R"(","dropped":100,"front":50,"shop":30,"slot":20,)"
                                   R"("quests":5,"regen":3,"lost":5}]})")
                    .ok());
    StartPlaying();
    MeterPanel* page = OpenFromMenu();
    ASSERT_TRUE(Shown(page));
    EXPECT_EQ(page->CurrentSpan(), MeterPanel::Span::Today);

    struct Want {
        const engine::Ref<engine::ui::Button>* tab;
        const char* dropped;
        const char* front;
        const char* shop;
        const char* other;
        const char* lost;
        const char* slot;
        const char* rate;
    };
    const Want spans[] = {
        {&page->btn_Today, "100", "50", "30", "8", "5", "20", "88%"},
        {&page->btn_Week, "200", "200", "30", "8", "9", "20", "119%"},
        {&page->btn_All, "400", "300", "30", "8", "9", "20", "85%"},
    };
    for (const Want& w : spans) {
        PressButton(*w.tab);
        SCOPED_TRACE(w.dropped);
        EXPECT_EQ(Value(page, MeterPanel::Dropped), w.dropped);
        EXPECT_EQ(Value(page, MeterPanel::Front), w.front);
        EXPECT_EQ(Value(page, MeterPanel::Shop), w.shop);
        EXPECT_EQ(Value(page, MeterPanel::Other), w.other);
        EXPECT_EQ(Value(page, MeterPanel::Features), "0");
        EXPECT_EQ(Value(page, MeterPanel::Lost), w.lost);
        EXPECT_EQ(Value(page, MeterPanel::Slot), w.slot);
        EXPECT_EQ(page->ReturnText->text(), w.rate);
        EXPECT_EQ(page->ReturnNote->text(), "Coins back ÷ coins dropped");
    }

    // Today 88 %, two days ago 150 %: on a 1.65 scale (the best day + 10 %).
    const float full = MeterPanel::kChartHeight;
    EXPECT_NEAR(BarHeight(page, 0), full * 0.88f / 1.65f, 1.f);
    EXPECT_NEAR(BarHeight(page, 2), full * 1.5f / 1.65f, 1.f);
    EXPECT_EQ(BarHeight(page, 1), 0.f) << "a day without play has no bar";
    EXPECT_NEAR(page->EvenLine->anchoredPosition().y, full / 1.65f, 1.f);
    EXPECT_EQ(page->BarDays.back()->text(), std::to_string(now.Day()));

    PressButton(page->btn_Close);
    Seconds(0.6);
    EXPECT_FALSE(page->IsOnScreen());
}

// A first look: nothing dropped yet, no return to show; while the page is
// open the figures follow the game.
TEST_F(MeterPanelTest, AnEmptyMeterSaysSoAndTheOpenPageFollowsThePlay) {
    StartPlaying();
    MeterPanel* page = OpenFromMenu();
    ASSERT_TRUE(Shown(page));
    EXPECT_EQ(Value(page, MeterPanel::Dropped), "0");
    EXPECT_EQ(page->ReturnText->text(), "\u2014");
    EXPECT_EQ(page->ReturnNote->text(), "No coins dropped yet");
    for (int i = 0; i < MeterPanel::kChartDays; ++i)
        EXPECT_EQ(BarHeight(page, i), 0.f);

    ASSERT_TRUE(mgr->AddCoin(-4, glm::vec3(0.f), MeterSource::Front));
    mgr->Info->Meter().Gained(MeterSource::Front, 1);
    Seconds(1.1);
    EXPECT_EQ(Value(page, MeterPanel::Dropped), "4");
    EXPECT_EQ(page->ReturnText->text(), "25%");
    EXPECT_GT(BarHeight(page, 0), 0.f);
}

}  // namespace
