#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/ui/ScratchSurface.h"
#include "framework/CardOnProgress.h"
#include "game/rules/ScratchCardGame.h"
#include "game/rules/SpinWheelGame.h"
#include "screens/PageFixture.h"
#include "screens/menu/MenuPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/minigames/TicketShopPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "services/core/ServicesFacade.h"

namespace {

using Card = ScratchCardPanel::Card;

// Card::matches holds indices into numbers, not the numbers themselves, so the deal test asks this
// about a position.
bool Has(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// The seed whose first deal is a card of `matches` matches paying `money`
// (any money when negative).
uint64_t SeedFor(size_t matches, int money = -1) {
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        engine::Random::Seed(seed);
        const Card c = ScratchCardGame::Deal(ScratchCardPanel::kNumbers);
        if (c.matches.size() == matches && (money < 0 || c.money == money))
            return seed;
    }
    ADD_FAILURE() << "no seed deals that card";
    return 0;
}

class ScratchWheelTest : public PageFixture {
protected:
    ScratchCardPanel* OpenScratch() {
        auto* page = arcade::ViewMgr::ShowViewPage<ScratchCardPanel>();
        Seconds(0.6);
        return page;
    }
    SpinWheelPanel* OpenWheel() {
        auto* page = arcade::ViewMgr::ShowViewPage<SpinWheelPanel>();
        Seconds(0.6);
        return page;
    }
    // Erases the top `rows` rows of the cover, whole.
    static void EraseRows(engine::ui::ScratchSurface* s, int rows) {
        const engine::ui::Rect r = s->rectTransform()->rect();
        const float ch = r.height / static_cast<float>(s->maskHeight());
        s->EraseRect(
            engine::ui::Rect::FromMinMax({r.xMin(), r.yMax() - ch * rows}, {r.xMax(), r.yMax()}));
    }
    // Deals the card of `seed` through the ticket start area and scratches it.
    void PlayCard(ScratchCardPanel* page, uint64_t seed) {
        engine::Random::Seed(seed);
        page->PurchaseListener();
        Frames(2);
        EraseRows(page->EraseProgress.Get(), page->EraseProgress->maskHeight());
        Seconds(ScratchCardPanel::kResultDelay + 0.2);
    }
    static int RingsShown(const ScratchCardPanel* page) {
        int n = 0;
        for (const auto& ring : page->card_circle)
            n += ring->activeInHierarchy();
        return n;
    }
    // Coins after every flight of a collect has landed.
    int CoinsSettled() {
        Seconds(1.2);
        return mgr->Info->CoinAmount;
    }
};

}  // namespace

TEST(ScratchDealTest, EveryCardFollowsTheRulesAndTheOutcomesShareAThirdEach) {
    // 30000 cards: a share's standard error is 0.0027, so 0.015 is over 5 of them.
    constexpr int kCards = 30000;
    constexpr double kTolerance = 0.015;
    engine::Random::Seed(20261225);
    std::map<size_t, int> outcomes;
    std::map<int, int> prizes;
    for (int n = 0; n < kCards; ++n) {
        const Card c = ScratchCardGame::Deal(ScratchCardPanel::kNumbers);
        ASSERT_EQ(c.numbers.size(), static_cast<size_t>(ScratchCardPanel::kNumbers));
        std::vector<int> sorted = c.numbers;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
        ASSERT_GE(sorted.front(), 0);
        ASSERT_LE(sorted.back(), 98);
        ASSERT_NE(c.winning[0], c.winning[1]);
        int money = 0;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            const bool match = Has(c.matches, static_cast<int>(i));
            ASSERT_EQ(match, c.numbers[i] == c.winning[0] || c.numbers[i] == c.winning[1]);
            ASSERT_TRUE(std::find(ScratchCardPanel::moneys.begin(), ScratchCardPanel::moneys.end(),
                                  c.prizes[i]) != ScratchCardPanel::moneys.end());
            if (match) {
                ASSERT_LE(c.prizes[i], 20) << "a match pays one of the first four prizes";
                money += c.prizes[i];
                ++prizes[c.prizes[i]];
            }
        }
        ASSERT_EQ(c.money, money);
        ++outcomes[c.matches.size()];
    }
    for (size_t m : {0u, 1u, 2u})
        EXPECT_NEAR(outcomes[m] / double(kCards), 1.0 / 3.0, kTolerance) << m << " matches";
    const int matched = outcomes[1] + 2 * outcomes[2];
    for (int v : {5, 10, 15, 20})
        EXPECT_NEAR(prizes[v] / double(matched), 0.25, kTolerance) << "prize " << v;
}

TEST(SpinWheelTableTest, EveryRLandsOnItsCell) {
    struct Case {
        bool cash;
        int r;
        int cell;
        int value;
    };
    const Case cases[] = {
        {true, 0, 2, 1},    {true, 49, 2, 1},    {true, 50, 0, 2},   {true, 89, 0, 2},
        {true, 90, 6, 3},   {true, 94, 6, 3},    {true, 95, 8, 4},   {true, 96, 4, 5},
        {true, 97, 10, 6},  {true, 98, 0, 2},    {true, 99, 0, 2},   {false, 0, 5, 10},
        {false, 49, 5, 10}, {false, 50, 7, 20},  {false, 90, 9, 25}, {false, 95, 11, 50},
        {false, 96, 1, 50}, {false, 97, 3, 250}, {false, 98, 0, 2},  {false, 99, 0, 2},
        {false, -1, 0, 2},  {false, 100, 0, 2},
    };
    for (const Case& c : cases) {
        const int cell = SpinWheelGame::CellFor(c.cash, c.r);
        EXPECT_EQ(cell, c.cell) << (c.cash ? "cash" : "coin") << " r " << c.r;
        EXPECT_EQ(SpinWheelPanel::_target[static_cast<size_t>(cell)], c.value);
        EXPECT_EQ(cell % 2 == 0, c.cash || cell == 0) << "a cell of the spin's type";
    }
}

TEST(SpinWheelTableTest, ManySpinsFallIntoTheTablesShares) {
    // 40000 spins, about 20000 of each type: 0.012 is over 4 standard errors
    // of the largest share.
    constexpr int kSpins = 40000;
    constexpr double kTolerance = 0.012;
    engine::Random::Seed(777);
    int cash = 0;
    std::map<int, int> cashCells, coinCells;
    for (int n = 0; n < kSpins; ++n) {
        const auto d = SpinWheelGame::Draw();
        ASSERT_GE(d.r, 0);
        ASSERT_LE(d.r, 99);
        ASSERT_EQ(d.inner % 2, d.cash ? 0 : 1) << "the inner cell is of the spin's type";
        cash += d.cash;
        ++(d.cash ? cashCells : coinCells)[SpinWheelGame::CellFor(d.cash, d.r)];
    }
    EXPECT_NEAR(cash / double(kSpins), 0.5, kTolerance);
    const std::map<int, double> cashShare{{2, 0.5},  {0, 0.42}, {6, 0.05},
                                          {8, 0.01}, {4, 0.01}, {10, 0.01}};
    const std::map<int, double> coinShare{{5, 0.5},  {7, 0.4},  {9, 0.05}, {11, 0.01},
                                          {1, 0.01}, {3, 0.01}, {0, 0.02}};
    for (const auto& [cell, share] : cashShare)
        EXPECT_NEAR(cashCells[cell] / double(cash), share, kTolerance) << "cash cell " << cell;
    for (const auto& [cell, share] : coinShare)
        EXPECT_NEAR(coinCells[cell] / double(kSpins - cash), share, kTolerance)
            << "coin cell " << cell;
}

TEST_F(ScratchWheelTest, TheMenuOpensBothGamesAndTheirTicketTextsFollowTheCounts) {
    StartWithTickets(2, 3);
    auto* menu = arcade::ViewMgr::ShowViewPage<MenuPanel>();
    Seconds(0.6);
    PressButton(menu->btn_Lottery);
    Seconds(0.6);
    auto* scratch = Page<ScratchCardPanel>();
    ASSERT_TRUE(Shown(scratch));
    EXPECT_EQ(scratch->ticketText->text(), "2");
    EXPECT_EQ(scratch->ticket2Text->text(), "(2)");
    EXPECT_FALSE(Presenter().BannerVisible()) << "the page hides the banner";
    mgr->AddScratchCardCount(1, glm::vec3(0.f), false);
    EXPECT_EQ(scratch->ticket2Text->text(), "(3)");
    scratch->Hide();
    Seconds(0.6);

    menu = arcade::ViewMgr::ShowViewPage<MenuPanel>();
    Seconds(0.6);
    PressButton(menu->btn_SpinWheel);
    Seconds(0.6);
    auto* wheel = Page<SpinWheelPanel>();
    ASSERT_TRUE(Shown(wheel));
    EXPECT_EQ(wheel->SpinText->text(), "(Ticket: 3)");
    mgr->AddSpinWheelCount(2, glm::vec3(0.f), false);
    EXPECT_EQ(wheel->SpinText->text(), "(Ticket: 5)");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(wheel->pos[static_cast<size_t>(i)]->text(),
                  std::to_string(SpinWheelPanel::_target[static_cast<size_t>(i)]));
}

TEST_F(ScratchWheelTest, WithoutATicketTheStartAreaOpensTheTicketShopWithItsVideo) {
    StartWithTickets(0, 0);
    auto* page = OpenScratch();
    PressButton(page->Purchase);
    EXPECT_EQ(mgr->Info->ScratchCardCount, 0);
    EXPECT_FALSE(page->InPlay());
    auto* shop = Page<TicketShopPanel>();
    ASSERT_TRUE(Shown(shop));
    EXPECT_TRUE(shop->btn_Ad->gameObject()->activeSelf());
    EXPECT_FALSE(shop->btn_Buy->gameObject()->activeSelf());

    Presenter().SkipNext(0.1f);
    PressButton(shop->btn_Ad);
    WatchVideo();
    EXPECT_EQ(mgr->Info->ScratchCardCount, 0) << "a skipped video adds nothing";
    EXPECT_TRUE(Shown(shop));
    PressButton(shop->btn_Ad);
    WatchVideo();
    EXPECT_EQ(mgr->Info->ScratchCardCount, 1);
    EXPECT_EQ(page->ticket2Text->text(), "(1)");
    EXPECT_FALSE(shop->IsOnScreen());
}

TEST_F(ScratchWheelTest, TheTicketShopSellsForFourCashAndRefusesLess) {
    StartWithTickets(0, 0, 3.99f);
    struct Case {
        float cash;
        int tickets;
        float left;
    };
    for (const Case c : {Case{3.99f, 0, 3.99f}, Case{4.f, 1, 0.f}, Case{10.f, 2, 6.f}}) {
        mgr->Info->CashAmount = c.cash;
        auto* shop = arcade::ViewMgr::ShowViewPage<TicketShopPanel>();
        shop->ShowAdBtn(false);
        Seconds(0.6);
        PressButton(shop->btn_Buy);
        EXPECT_EQ(mgr->Info->ScratchCardCount, c.tickets) << c.cash;
        EXPECT_FLOAT_EQ(mgr->Info->CashAmount, c.left) << c.cash;
        EXPECT_EQ(shop->IsOnScreen(), c.tickets == 0) << "a refused buy leaves the shop open";
        EXPECT_EQ(Shown(Page<CashBankruptPanel>()), c.tickets == 0);
        arcade::ViewMgr::HideViewPage<CashBankruptPanel>();
        Seconds(0.6);
    }
}

TEST_F(ScratchWheelTest, ATwoMatchCardShowsTwoRingsPaysTheSumAndItsDoubleTwiceThat) {
    StartWithTickets(2, 0);
    auto* page = OpenScratch();
    const uint64_t seed = SeedFor(2);
    engine::Random::Seed(seed);
    const Card expected = ScratchCardGame::Deal(ScratchCardPanel::kNumbers);

    PlayCard(page, seed);
    EXPECT_EQ(mgr->Info->ScratchCardCount, 1) << "the ticket goes at the deal";
    EXPECT_EQ(page->Current().numbers, expected.numbers);
    EXPECT_EQ(RingsShown(page), 2);
    EXPECT_EQ(page->getMoney, expected.money);
    ASSERT_TRUE(page->winbg->activeSelf());
    EXPECT_EQ(page->ItemAmount->text(), "$" + std::to_string(expected.money) + " Coins!");
    for (size_t i = 0; i < expected.numbers.size(); ++i) {
        EXPECT_EQ(page->yourNum[i]->text(), std::to_string(expected.numbers[i]));
        EXPECT_EQ(page->numText[i]->text(), "$ " + std::to_string(expected.prizes[i]));
    }

    const int before = mgr->Info->CoinAmount;
    Presenter().SkipNext(0.1f);
    PressButton(page->btn_Double);
    WatchVideo();
    EXPECT_TRUE(page->winbg->activeSelf()) << "a skipped video leaves the win panel";
    EXPECT_EQ(CoinsSettled(), before);
    PressButton(page->btn_Double);
    WatchVideo();
    EXPECT_EQ(CoinsSettled(), before + 2 * expected.money);
    EXPECT_FALSE(page->winbg->activeSelf());
    EXPECT_TRUE(page->Purchase->gameObject()->activeSelf()) << "the next card can start";
    page->Hide();
    Seconds(0.6);
    EXPECT_EQ(CoinsSettled(), before + 2 * expected.money) << "closing pays nothing more";
}

TEST_F(ScratchWheelTest, ANoMatchCardLosesAndItsVideoDealsOneFreeCard) {
    StartWithTickets(1, 0);
    auto* page = OpenScratch();
    const uint64_t seed = SeedFor(0);
    PlayCard(page, seed);
    for (int n : page->Current().numbers) {
        EXPECT_NE(n, page->Current().winning[0]);
        EXPECT_NE(n, page->Current().winning[1]);
        EXPECT_NE(page->winNum[0]->text(), std::to_string(n));
        EXPECT_NE(page->winNum[1]->text(), std::to_string(n));
    }
    EXPECT_EQ(RingsShown(page), 0);
    EXPECT_FALSE(page->winbg->activeSelf());
    ASSERT_TRUE(page->losebg->activeSelf());
    EXPECT_TRUE(Active(engine::Ref<engine::GameObject>(page->btn_Close->gameObject())));

    Presenter().SkipNext(0.1f);
    PressButton(page->btn_Video);
    WatchVideo();
    EXPECT_TRUE(page->losebg->activeSelf()) << "a skipped video changes nothing";
    EXPECT_FALSE(page->InPlay());
    PressButton(page->btn_Video);
    WatchVideo();
    EXPECT_FALSE(page->losebg->activeSelf());
    EXPECT_TRUE(page->InPlay()) << "a free card is dealt";
    EXPECT_EQ(mgr->Info->ScratchCardCount, 0) << "and takes no ticket";
    EXPECT_FALSE(page->btn_Close->gameObject()->activeSelf()) << "no closing mid-card";
    engine::Input::PressBack();
    Frames(1);
    EXPECT_TRUE(Shown(page)) << "the back key does not throw the card away";
}

TEST_F(ScratchWheelTest, TheWinMessageHasNoSpaceAfterTheDollarAndTheLabelsHaveOne) {
    StartWithTickets(1, 0);
    auto* page = OpenScratch();
    PlayCard(page, SeedFor(2, 25));
    EXPECT_EQ(page->ItemAmount->text(), "$25 Coins!");
    for (const auto& label : page->numText)
        EXPECT_EQ(label->text().rfind("$ ", 0), 0u) << label->text();
    const int before = mgr->Info->CoinAmount;
    engine::Input::PressBack();
    Frames(1);
    EXPECT_EQ(CoinsSettled(), before + 25) << "back collects the win rather than losing it";
}

TEST_F(ScratchWheelTest, SixtyNinePercentDoesNotFinishTheCardSeventyDoes) {
    StartWithTickets(3, 0);
    auto* page = OpenScratch();
    engine::ui::ScratchSurface* s = page->EraseProgress.Get();
    const int rows = s->maskHeight();
    struct Case {
        int rows;
        bool done;
    };
    // 69 %, just under 70 %, and just over.
    for (const Case c : {Case{(rows * 69 + 99) / 100, false}, Case{(rows * 70) / 100, false},
                         Case{(rows * 70) / 100 + 1, true}}) {
        if (!page->InPlay())
            page->PurchaseListener();
        Frames(2);
        ASSERT_TRUE(page->PlayerCard->activeSelf());
        EXPECT_EQ(s->erasedCells(), 0) << "every card starts fully covered";
        EraseRows(s, c.rows);
        const float fraction = static_cast<float>(c.rows) / static_cast<float>(rows);
        EXPECT_EQ(page->PlayerCard->activeSelf(), !c.done) << fraction;
        EXPECT_EQ(s->erasedFraction() >= 1.f, c.done) << "the rest comes away at once";
        if (!c.done) {
            EXPECT_TRUE(page->InPlay());
            s->Cover();
        }
    }
    Seconds(ScratchCardPanel::kResultDelay + 0.2);
    EXPECT_TRUE(page->winbg->activeSelf() || page->losebg->activeSelf());
}

TEST_F(ScratchWheelTest, ADragScratchesAlongItsPathWithASoundThatStopsWithTheFinger) {
    StartWithTickets(1, 0);
    auto* page = OpenScratch();
    PressButton(page->Purchase);
    Frames(2);
    engine::ui::ScratchSurface* s = page->EraseProgress.Get();
    const engine::ui::Rect r = s->rectTransform()->ScreenRect();
    const glm::vec2 a{r.xMin() + 40.f, r.center().y}, b{r.xMax() - 40.f, r.center().y};
    engine::Input::PointerDown(a);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        engine::Input::PointerMove(a + (b - a) * (static_cast<float>(i) / 10.f));
        Frames(1);
        EXPECT_TRUE(page->Scratching()) << "step " << i;
    }
    engine::Input::PointerUp(b);
    Seconds(0.3);
    EXPECT_FALSE(page->Scratching());
    const auto local = [&](glm::vec2 p) { return s->rectTransform()->ScreenToLocal(p).value(); };
    for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
        EXPECT_TRUE(s->IsErasedAt(local(a + (b - a) * t))) << t;
    EXPECT_FALSE(s->IsErasedAt(local({r.center().x, r.yMin() + 10.f})));
    EXPECT_TRUE(page->InPlay());
}

TEST_F(ScratchWheelTest, TheLastTicketsCoinSpinAtR97PaysFiveHundredDoubled) {
    StartWithTickets(0, 1);
    auto* page = OpenWheel();
    ASSERT_TRUE(page->Spin->activeSelf());
    EXPECT_FALSE(page->SpinAd->activeSelf());
    // The ticket spin, with the table's draws given.
    ASSERT_TRUE(mgr->AddSpinWheelCount(-1, glm::vec3(0.f), false));
    page->StartSpin(false, 97, 5);
    page->SetSpinBtn();
    EXPECT_EQ(page->SpinText->text(), "(Ticket: 0)");
    EXPECT_FALSE(page->Spin->activeSelf());
    EXPECT_TRUE(page->SpinAd->activeSelf());
    EXPECT_EQ(page->numIndex(), 3);
    EXPECT_EQ(page->RewardText[0]->text(), "x250");
    EXPECT_EQ(page->RewardText[1]->text(), "x500");

    Seconds(2.5);
    EXPECT_TRUE(page->Spinning());
    EXPECT_FALSE(page->Reward_root->gameObject()->activeSelf());
    EXPECT_FALSE(page->btn_Close->gameObject()->activeSelf());
    PressButton(page->btn_FreeSpin);
    EXPECT_EQ(page->numIndex(), 3) << "a press mid-spin starts no second spin";
    Seconds(2.7);
    EXPECT_FALSE(page->Spinning());
    EXPECT_GT(page->Ticks(), 36) << "the pointer knocked on every peg of three turns";
    const float outer = page->wheel_outside->transform()->localEulerAngles().z;
    EXPECT_NEAR(std::remainder(outer - 3 * 30.f, 360.f), 0.f, 0.01f) << "cell 3 under the pointer";
    const float inner = page->wheel_inside->transform()->localEulerAngles().z;
    EXPECT_NEAR(std::remainder(inner + 5 * 30.f, 360.f), 0.f, 0.01f);
    Seconds(0.6);
    ASSERT_TRUE(page->Reward_root->gameObject()->activeSelf());
    EXPECT_NEAR(page->Reward_root->anchoredPosition().y, SpinWheelPanel::kRewardTo, 0.5f);

    const int coins = mgr->Info->CoinAmount;
    Presenter().SkipNext(0.1f);
    PressButton(page->btn_Video);
    WatchVideo();
    EXPECT_TRUE(page->btn_CollectCoin->interactable())
        << "a skipped video keeps the single collect";
    EXPECT_FALSE(page->btn_MultiCoin->interactable());
    PressButton(page->btn_Video);
    WatchVideo();
    EXPECT_FALSE(page->btn_CollectCoin->interactable());
    EXPECT_FALSE(page->btn_Video->interactable());
    ASSERT_TRUE(page->btn_MultiCoin->interactable());
    PressButton(page->btn_MultiCoin);
    PressButton(page->btn_MultiCoin);
    EXPECT_EQ(CoinsSettled(), coins + 500);
    EXPECT_FALSE(page->RewardPending());
    EXPECT_TRUE(page->btn_Spin->gameObject()->activeSelf());
}

TEST_F(ScratchWheelTest, ACoinSpinAtR98PaysTwoCoinsOnce) {
    StartWithTickets(0, 2);
    auto* page = OpenWheel();
    ASSERT_TRUE(mgr->AddSpinWheelCount(-1, glm::vec3(0.f), false));
    page->StartSpin(false, 98, 1);
    Seconds(SpinWheelPanel::kSpinSeconds + 0.7);
    EXPECT_EQ(page->numIndex(), 0);
    const int coins = mgr->Info->CoinAmount;
    const float cash = mgr->Info->CashAmount;
    PressButton(page->btn_CollectCoin);
    PressButton(page->btn_CollectCoin);
    EXPECT_EQ(CoinsSettled(), coins + 2);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, cash);
    EXPECT_EQ(mgr->Info->SpinWheelCount, 1);
}

TEST_F(ScratchWheelTest, TheWheelClosedMidSpinKeepsItsResultForTheNextOpening) {
    StartWithTickets(0, 1, 2.f);
    auto* page = OpenWheel();
    PressButton(page->btn_Spin);
    EXPECT_EQ(mgr->Info->SpinWheelCount, 0);
    ASSERT_TRUE(page->Spinning());
    engine::Input::PressBack();
    Frames(1);
    EXPECT_TRUE(Shown(page)) << "back is refused while the wheel turns";
    arcade::ViewMgr::HideViewPage<SpinWheelPanel>();
    Seconds(SpinWheelPanel::kSpinSeconds + 1.0);
    EXPECT_TRUE(page->RewardPending());
    const int coins = mgr->Info->CoinAmount;
    const float cash = mgr->Info->CashAmount;
    page = OpenWheel();
    ASSERT_TRUE(page->Reward_root->gameObject()->activeInHierarchy());
    const int value = SpinWheelPanel::_target[static_cast<size_t>(page->numIndex())];
    engine::Input::PressBack();
    Frames(1);
    Seconds(1.2);
    EXPECT_FALSE(page->RewardPending());
    if (page->CashSpin()) {
        EXPECT_FLOAT_EQ(mgr->Info->CashAmount, cash + static_cast<float>(value));
        EXPECT_EQ(mgr->Info->CoinAmount, coins);
    } else {
        EXPECT_EQ(mgr->Info->CoinAmount, coins + value);
        EXPECT_FLOAT_EQ(mgr->Info->CashAmount, cash);
    }
}

TEST_F(ScratchWheelTest, WithoutTicketsASkippedVideoSpinsNothingAndAWatchedOneSpins) {
    StartWithTickets(0, 0);
    auto* page = OpenWheel();
    ASSERT_TRUE(page->SpinAd->activeSelf());
    Presenter().SkipNext(0.1f);
    PressButton(page->btn_FreeSpin);
    WatchVideo();
    EXPECT_FALSE(page->Spinning());
    EXPECT_FALSE(page->RewardPending());
    PressButton(page->btn_FreeSpin);
    WatchVideo();
    EXPECT_TRUE(page->Spinning());
    EXPECT_EQ(mgr->Info->SpinWheelCount, 0);
}

TEST_F(ScratchWheelTest, StoredTicketCountsBelowZeroOrAtTheLimitNeitherWrapNorGrant) {
    StartWithTickets(-5, INT_MAX);
    auto* scratch = OpenScratch();
    EXPECT_EQ(scratch->ticket2Text->text(), "(0)");
    PressButton(scratch->Purchase);
    EXPECT_FALSE(scratch->InPlay()) << "a debt is no ticket";
    EXPECT_EQ(mgr->Info->ScratchCardCount, 0);
    scratch->Hide();
    Seconds(0.6);
    arcade::ViewMgr::HideViewPage<TicketShopPanel>();
    Seconds(0.6);

    mgr->AddSpinWheelCount(1, glm::vec3(0.f), false);
    EXPECT_EQ(mgr->Info->SpinWheelCount, INT_MAX) << "a credit at the limit does not wrap";
    auto* wheel = OpenWheel();
    EXPECT_TRUE(wheel->Spin->activeSelf());
    PressButton(wheel->btn_Spin);
    EXPECT_EQ(mgr->Info->SpinWheelCount, INT_MAX - 1);
}

TEST_F(ScratchWheelTest, NoTapReachesTheTrayWhileABonusGameIsOpen) {
    StartWithTickets(1, 1);
    for (int game = 0; game < 2; ++game) {
        if (game == 0)
            OpenScratch();
        else
            OpenWheel();
        const int coins = mgr->Info->CoinAmount;
        const size_t pieces = spawner->transform()->children().size();
        for (int i = 0; i < 5; ++i)
            Press(TrayPoint());
        Seconds(0.5);
        EXPECT_EQ(mgr->Info->CoinAmount, coins) << game;
        EXPECT_EQ(spawner->transform()->children().size(), pieces) << game;
        arcade::ViewMgr::HideViewPage<ScratchCardPanel>();
        arcade::ViewMgr::HideViewPage<SpinWheelPanel>();
        Seconds(0.6);
    }
}

TEST_F(ScratchWheelTest, AutoplayPlaysEveryTicketThroughThePagesAndReturnsToTheBoard) {
    StartWithTickets(3, 3);
    Autoplay autoplay(0.35f, 5);
    loop->AddStep(engine::FramePhase::Input, [&autoplay] { autoplay.Step(); });
    int cardsDealt = 0, spins = 0;
    bool wasInPlay = false, wasSpinning = false;
    for (int i = 0; i < 240 * 60 && (mgr->Info->ScratchCardCount > 0 ||
                                     mgr->Info->SpinWheelCount > 0 || wasInPlay || wasSpinning);
         ++i) {
        Frames(1);
        auto* scratch = Page<ScratchCardPanel>();
        auto* wheel = Page<SpinWheelPanel>();
        const bool inPlay = scratch && scratch->InPlay();
        const bool spinning = wheel && wheel->Spinning();
        cardsDealt += inPlay && !wasInPlay;
        spins += spinning && !wasSpinning;
        wasInPlay = inPlay;
        wasSpinning = spinning;
    }
    Seconds(20.0);
    EXPECT_EQ(mgr->Info->ScratchCardCount, 0);
    EXPECT_EQ(mgr->Info->SpinWheelCount, 0);
    EXPECT_GE(cardsDealt, 3);
    EXPECT_GE(spins, 3);
    EXPECT_FALSE(Page<ScratchCardPanel>()->IsOnScreen()) << "closed once the tickets ran out";
    EXPECT_FALSE(Page<SpinWheelPanel>()->IsOnScreen());
    EXPECT_FALSE(Page<SpinWheelPanel>()->RewardPending()) << "every spin was collected";
    EXPECT_GT(autoplay.Taps(), 0) << "and it went back to the tray";
}
