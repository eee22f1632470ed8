#include <functional>
#include <string>

#include "engine/scene/World.h"
#include "framework/ViewMgr.h"
#include "game/state/GameEvents.h"
#include "game/state/LevelCurve.h"
#include "screens/ScreenFixture.h"
#include "screens/hud/BalanceLabels.h"
#include "screens/menu/MenuPanel.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/progression/QuestPanel.h"
#include "screens/shop/ShopPanel.h"

namespace {

using arcade::ViewMgr;
using engine::ui::Text;

class BalanceLabelsTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        BootAndStart();
        ASSERT_NE(Hud(), nullptr);
    }
    static std::string Of(const engine::Ref<Text>& t) { return t ? t->text() : "<none>"; }
};

// The game only publishes; every page that shows a balance hears it.
TEST_F(BalanceLabelsTest, EveryCounterFollowsASpendWithoutTheGameNamingItsPage) {
    struct Page {
        const char* name;
        std::function<engine::Ref<Text>()> coins, cash;
        // The coin balance as this page writes 990.
        const char* coinText;
    };
    const Page pages[] = {
        {"HUD", [this] { return Hud()->CoinAmountTxt; }, [this] { return Hud()->CashText; }, "990"},
        {"shop", [] { return ViewMgr::GetViewPage<ShopPanel>()->CoinAmountTxt; },
         [] { return ViewMgr::GetViewPage<ShopPanel>()->CashText; }, "990"},
        {"quests", [] { return ViewMgr::GetViewPage<QuestPanel>()->CoinAmountTxt; },
         [] { return ViewMgr::GetViewPage<QuestPanel>()->CashText; }, "990"},
        {"flip cards", [] { return ViewMgr::GetViewPage<FlipCardPanel>()->CoinAmountTxt; },
         [] { return ViewMgr::GetViewPage<FlipCardPanel>()->CashText; }, "990"},
        {"scratch card", [] { return ViewMgr::GetViewPage<ScratchCardPanel>()->CoinAmountTxt; },
         [] { return ViewMgr::GetViewPage<ScratchCardPanel>()->CashText; }, "990"},
        {"spin wheel", [] { return ViewMgr::GetViewPage<SpinWheelPanel>()->CoinAmountTxt; },
         [] { return ViewMgr::GetViewPage<SpinWheelPanel>()->CashText; }, "990"},
        {"coins received",
         [] { return ViewMgr::GetViewPage<ReceiveCoinPanel>()->CoinText; },
         {},
         "990.00"},
        {"cash received",
         {},
         [] { return ViewMgr::GetViewPage<ReceiveCashPanel>()->CashText; },
         nullptr},
    };
    mgr->Info->CoinAmount = 1000;
    mgr->Info->CashAmount = 5.f;
    ASSERT_TRUE(mgr->AddCoin(-10, {}, MeterSource::Front));
    ASSERT_TRUE(mgr->AddCash(-1.5f, {}, "", 1.f));
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        if (p.coins) {
            EXPECT_EQ(Of(p.coins()), p.coinText);
        }
        if (p.cash) {
            EXPECT_EQ(Of(p.cash()), "3.50");
        }
    }
}

TEST_F(BalanceLabelsTest, TicketsAndTheLevelAreShownAsTheGameChangesThem) {
    auto* menu = ViewMgr::GetViewPage<MenuPanel>();
    auto* scratch = ViewMgr::GetViewPage<ScratchCardPanel>();
    auto* spin = ViewMgr::GetViewPage<SpinWheelPanel>();
    mgr->Info->ScratchCardCount = 0;
    mgr->Info->SpinWheelCount = 0;
    ASSERT_TRUE(mgr->AddScratchCardCount(3, {}, false));
    ASSERT_TRUE(mgr->AddSpinWheelCount(2, {}, false));
    EXPECT_EQ(Of(menu->ScratchCardCountText), "3");
    EXPECT_EQ(Of(menu->SpinWheelCountText), "2");
    EXPECT_EQ(Of(scratch->ticketText), "3");
    EXPECT_NE(Of(spin->SpinText).find('2'), std::string::npos) << Of(spin->SpinText);

    const int level = mgr->Info->Level;
    mgr->AddXP(LevelCurve::instance().GetTager(level));
    EXPECT_EQ(Of(Hud()->LevelTxt), std::to_string(level + 1));
}

TEST_F(BalanceLabelsTest, LabelsStopListeningWhenTheirHolderGoes) {
    Publisher<>& coins = GameEvents::Main().coinsChanged;
    Publisher<>& cash = GameEvents::Main().cashChanged;
    const size_t before = coins.Listening();
    {
        BalanceLabels labels;
        labels.Bind(Hud()->CoinAmountTxt, {});
        EXPECT_EQ(coins.Listening(), before + 1);
        mgr->Info->CoinAmount = 7;
        coins.Publish();
        EXPECT_EQ(Of(Hud()->CoinAmountTxt), "7");
    }
    EXPECT_EQ(coins.Listening(), before);
    // A page torn down takes its listeners with it.
    const size_t cashBefore = cash.Listening();
    engine::World::Main().Destroy(ViewMgr::GetViewPage<ShopPanel>()->gameObject());
    Frames(1);
    EXPECT_EQ(cash.Listening(), cashBefore - 1);
    EXPECT_EQ(coins.Listening(), before - 1);
}

}  // namespace
