#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/board/FrontWinZone.h"
#include "game/state/LevelCurve.h"
#include "screens/PageFixture.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/daily/CalendarRewards.h"
#include "screens/menu/MenuPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/OfflineBonusPanel.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/progression/DailyQuestPanel.h"
#include "screens/shop/ShopPanel.h"

namespace {

using nlohmann::json;

class OwedCreditsTest : public PageFixture {
public:
    using BoardFixture::mgr;
    using BoardFixture::spawner;
    using PageFixture::Page;
    using PageFixture::SeedRecord;
    using PageFixture::Shown;
    using PageFixture::WatchVideo;
    using ScreenFixture::Hud;
    using ScreenFixture::PressButton;
    using testsupport::CoreFixture::Frames;
    using testsupport::CoreFixture::Seconds;
    using testsupport::GameFixture::Store;

    // What the store holds now: what a game killed at this frame leaves
    // (the in-memory store commits every save at once).
    json StoredRecord() { return json::parse(Store().GetString("Game_Key_Info"), nullptr, false); }
    json StoredMeter() {
        const json meter = json::parse(Store().GetString("Player_Meter"), nullptr, false);
        return meter.is_object() ? meter["all"] : json::object();
    }
    static int OwedIn(const json& record, const std::string& source) {
        if (source == "level_up")
            return record.value("LevelUpCoinAmount", 0);
        const json owed = record.value("OwedCoins", json::object());
        return owed.is_object() ? owed.value(source, 0) : 0;
    }
    // Credits the meter counts less the taps it counts.
    static int64_t Net(const json& meter) {
        int64_t net = 0;
        for (const auto& [name, n] : meter.items())
            if (name != "dropped" && name != "lost" && name != "slot")
                net += n.get<int64_t>();
        return net - meter.value("dropped", int64_t{0});
    }
    // A piece of `pool` on the tray, saved, then won by the front catcher.
    void Win(const std::string& pool) {
        TrayPiece* piece = spawner->Spawn(pool, {-14.f, 0.f, -6.f}, false);
        ASSERT_NE(piece, nullptr) << pool;
        piece->Index = kMarked;
        mgr->Info->Save();
        ASSERT_TRUE(OnStoredTray()) << "saved before it is won";
        engine::GameObject::Create("Catcher")->AddComponent<FrontWinZone>()->TriggerCoin(piece);
    }
    bool OnStoredTray() {
        for (const json& piece : StoredRecord().value("CoinInfos", json::array()))
            if (piece.value("Index", 0) == kMarked)
                return true;
        return false;
    }
    // Frames until `page` shows (a video's reward page), at most 4 s.
    template <typename T>
    void WaitFor(T* page) {
        for (int i = 0; i < 240 && !Shown(page); ++i)
            Frames(1);
    }
    static constexpr int kMarked = 4242;
};

// One way a credit reaches the player: `act` runs up to the moment the
// credit is shown (a page up, chips in the air); `caused` says when the
// store holds what earned it; `finish` (may be empty) collects a page.
struct CreditCase {
    const char* name;
    std::function<void(OwedCreditsTest&)> before;
    std::function<void(OwedCreditsTest&)> act;
    std::function<bool(OwedCreditsTest&, const json& start)> caused;
    std::function<void(OwedCreditsTest&)> finish;
    const char* source;
    int coins;
    float cash;
};

void PrintTo(const CreditCase& c, std::ostream* os) {
    *os << c.name;
}

bool PieceGone(OwedCreditsTest& t, const json&) {
    return !t.OnStoredTray();
}

template <typename T>
bool PageUp(OwedCreditsTest&, const json&) {
    return OwedCreditsTest::Shown(OwedCreditsTest::Page<T>());
}

template <typename T>
void Collect(OwedCreditsTest& t) {
    auto* page = OwedCreditsTest::Page<T>();
    ASSERT_TRUE(OwedCreditsTest::Shown(page));
    t.PressButton(page->btn_Double);
}

void SignDayOne(OwedCreditsTest& t, bool video) {
    t.PressButton(t.Hud()->btn_Daily);
    t.Seconds(0.6);
    auto* page = t.Page<CalendarPanel>();
    ASSERT_TRUE(t.Shown(page));
    t.PressButton(page->ClaimBtn);
    t.Seconds(CalendarPanel::kGrowSeconds + CalendarPanel::kCloseBonusDelay + 0.1);
    if (!video) {
        t.PressButton(page->btn_CloseBonus);
        return;
    }
    t.PressButton(page->btn_Support);
    for (int i = 0; i < 240 && t.Shown(page); ++i)
        t.Frames(1);
}

bool DayOneSignedAndPaid(OwedCreditsTest& t, const json&) {
    return t.Store().GetInt("Qm_DailyInfoDateTime_Day", 0) == 1 &&
           !t.Store().HasKey("Qm_DailyInfoUnpaid_Day");
}

int DayOneCoins() {
    return CalendarRewards::Shipped()->rewards[0].coin;
}

const CreditCase kCases[] = {
    {"PlainCoin", {}, [](OwedCreditsTest& t) { t.Win("Vo_Coin"); }, PieceGone, {}, "front", 1, 0.f},
    {"PlainCoinInTheDoubleWindow",
     {},
     [](OwedCreditsTest& t) {
         t.mgr->Bonus2XCoin();
         t.Win("Vo_Coin");
     },
     PieceGone,
     {},
     "front",
     2,
     0.f},
    {"BigCoin",
     {},
     [](OwedCreditsTest& t) { t.Win("Vo_FeatureBigCoin"); },
     PieceGone,
     {},
     "features",
     10,
     0.f},
    {"CashPiece",
     {},
     [](OwedCreditsTest& t) { t.Win("Vo_FeatureCash"); },
     PieceGone,
     {},
     "front",
     0,
     1.f},
    {"EventChip",
     {},
     [](OwedCreditsTest& t) { t.Win("Vo_FeatureEventChip"); },
     PieceGone,
     {},
     "front",
     0,
     0.1f},
    {"LevelUp",
     {},
     [](OwedCreditsTest& t) { t.mgr->AddXP(LevelCurve::instance().GetTager(t.mgr->Info->Level)); },
     [](OwedCreditsTest& t, const json&) { return t.StoredRecord().value("Level", 0) == 2; },
     [](OwedCreditsTest& t) { t.PressButton(t.Page<LevelUpPanel>()->btn_Collect); },
     "level_up",
     24,
     0.f},
    // An hour away with 50 coins: ten stored, owed with the first save.
    {"OfflineCollect",
     [](OwedCreditsTest& t) { t.SeedRecord(50, 3600); },
     {},
     [](OwedCreditsTest& t, const json&) { return t.Shown(t.Page<OfflineBonusPanel>()); },
     [](OwedCreditsTest& t) { t.PressButton(t.Page<OfflineBonusPanel>()->btn_Close); },
     "offline",
     10,
     0.f},
    {"OfflineVideo",
     [](OwedCreditsTest& t) { t.SeedRecord(50, 3600); },
     [](OwedCreditsTest& t) {
         auto* page = t.Page<OfflineBonusPanel>();
         t.PressButton(page->btn_Video);
         for (int i = 0; i < 240 && t.Shown(page); ++i)
             t.Frames(1);
     },
     [](OwedCreditsTest& t, const json&) { return !t.Shown(t.Page<OfflineBonusPanel>()); },
     {},
     "offline",
     20,
     0.f},
    {"WelcomeCoins",
     {},
     [](OwedCreditsTest& t) { t.Hud()->btn_go(); },
     [](OwedCreditsTest& t, const json& start) {
         return t.StoredRecord().value("GuideIndex", 0) == start.value("GuideIndex", 0) + 1;
     },
     Collect<ReceiveCoinPanel>,
     "gift",
     HudPanel::kGuideCoins,
     0.f},
    {"MenuVideoCoins",
     {},
     [](OwedCreditsTest& t) {
         t.Page<MenuPanel>()->OnFreeCoin();
         t.WaitFor(t.Page<ReceiveCoinPanel>());
     },
     PageUp<ReceiveCoinPanel>,
     Collect<ReceiveCoinPanel>,
     "videos",
     MenuPanel::kFreeCoins,
     0.f},
    {"ShopVideoCoins",
     {},
     [](OwedCreditsTest& t) {
         t.PressButton(t.Hud()->btn_ShopBtn);
         t.Seconds(0.6);
         t.PressButton(t.Page<ShopPanel>()->btn_FreeCoin);
         t.WaitFor(t.Page<ReceiveCoinPanel>());
     },
     PageUp<ReceiveCoinPanel>,
     Collect<ReceiveCoinPanel>,
     "videos",
     ShopPanel::kFreeCoins,
     0.f},
    {"MenuVideoCash",
     {},
     [](OwedCreditsTest& t) {
         t.Page<MenuPanel>()->OnFreeCash();
         t.WaitFor(t.Page<ReceiveCashPanel>());
     },
     PageUp<ReceiveCashPanel>,
     Collect<ReceiveCashPanel>,
     "videos",
     0,
     static_cast<float>(MenuPanel::kFreeCash)},
    {"OutOfCashVideo",
     {},
     [](OwedCreditsTest& t) {
         auto* page = arcade::ViewMgr::ShowViewPage<CashBankruptPanel>();
         t.Seconds(0.6);
         t.PressButton(page->btn_Video);
         t.WaitFor(t.Page<ReceiveCashPanel>());
     },
     PageUp<ReceiveCashPanel>,
     Collect<ReceiveCashPanel>,
     "videos",
     0,
     static_cast<float>(CashBankruptPanel::kVideoCash)},
    {"CalendarDayOne",
     {},
     [](OwedCreditsTest& t) { SignDayOne(t, false); },
     DayOneSignedAndPaid,
     {},
     "calendar",
     -1 /* the shipped table's day one */,
     0.f},
    {"CalendarDayOneWithItsVideo",
     {},
     [](OwedCreditsTest& t) { SignDayOne(t, true); },
     DayOneSignedAndPaid,
     {},
     "calendar",
     -2 /* day one and the video's coins */,
     0.f},
    {"DailyQuestClaim",
     {},
     [](OwedCreditsTest& t) {
         DailyQuestPanel* daily = arcade::ViewMgr::GetViewPage<DailyQuestPanel>();
         ASSERT_NE(daily, nullptr);
         t.mgr->Info->QuestIndex = 5;
         t.mgr->Info->QuestTarget = 3;
         t.mgr->Info->QuestProgress = 3;
         t.mgr->Info->QuestTime = engine::DateTime::Now().AddHours(20);
         t.mgr->Info->Save();
         daily->Init();
         arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
         t.Seconds(0.6);
         t.PressButton(daily->btn_collectQuest);
     },
     [](OwedCreditsTest& t, const json&) {
         return t.StoredRecord().value("QuestProgress", -1) == 0;
     },
     {},
     "quests",
     DailyQuestPanel::kRewardCoins,
     DailyQuestPanel::kRewardCash},
};

class CreditPathTest : public OwedCreditsTest, public ::testing::WithParamInterface<CreditCase> {};

// From the save that holds what earned a credit until its last chip lands,
// the store holds the whole credit at every frame, as owed or as paid: a game
// killed at any of them pays the rest at its next start, and never twice.
// The meter counts only what is paid, so it adds up with the balance.
TEST_P(CreditPathTest, WhatEarnedACreditIsStoredWithItUntilItIsPaid) {
    const CreditCase& c = GetParam();
    const int coins = c.coins == -1   ? DayOneCoins()
                      : c.coins == -2 ? DayOneCoins() + CalendarPanel::kVideoCoins
                                      : c.coins;
    if (c.before)
        c.before(*this);
    StartPlaying();
    ClearBoard();
    Seconds(0.5);
    const json start = StoredRecord();
    const json meter0 = StoredMeter();
    const int coins0 = start.value("CoinAmount", 0);
    const float cash0 = start.value("CashAmount", 0.f);
    if (c.act)
        c.act(*this);
    int seen = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const json record = StoredRecord();
        const json meter = StoredMeter();
        ASSERT_EQ(record.value("CoinAmount", 0) - coins0, Net(meter) - Net(meter0))
            << "frame " << frame << ": the meter adds up with the balance";
        if (seen || c.caused(*this, start)) {
            ++seen;
            EXPECT_EQ(
                OwedIn(record, c.source) + meter.value(c.source, 0) - meter0.value(c.source, 0),
                coins)
                << "frame " << frame << ": owed and paid " << c.source << " coins";
            EXPECT_NEAR(record.value("OwedCash", 0.f) + record.value("CashAmount", 0.f) - cash0,
                        c.cash, 1e-3)
                << "frame " << frame << ": owed and paid cash";
            if (::testing::Test::HasFailure())
                return;
        }
        // Past the page's opening, as a player's press comes.
        if (seen == 45 && c.finish)
            c.finish(*this);
        Frames(1);
    }
    ASSERT_GT(seen, 0) << "what earns the credit was never stored";
    const json record = StoredRecord();
    EXPECT_EQ(OwedIn(record, c.source), 0) << "all paid";
    EXPECT_EQ(record.value("OwedCash", -1.f), 0.f);
    EXPECT_EQ(StoredMeter().value(c.source, 0) - meter0.value(c.source, 0), coins);
    EXPECT_NEAR(record.value("CashAmount", 0.f), cash0 + c.cash, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Paths, CreditPathTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A record as a previous run left it, saved just now with 80 coins (too many
// for offline coins): what it owes is paid at the start, each source's
// coins counted under it.
struct LeftCase {
    const char* name;
    const char* members;
    std::vector<std::pair<const char*, int>> paid;
    float cash;
};

void PrintTo(const LeftCase& c, std::ostream* os) {
    *os << c.name;
}

class LeftOwedTest : public OwedCreditsTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(LeftOwedTest, WhatAPreviousRunLeftOwedIsPaidAtTheStart) {
    const LeftCase& c = GetParam();
    ASSERT_TRUE(Store()
                    .SetString("Game_Key_Info",
                               std::string(R"({"GuideIndex":5,"Level":3,"CoinAmount":80,)") +
                                   R"("OnlineTime":")" + now.ToRoundTripString() + "\"" +
                                   c.members + "}")
                    .ok());
    StartPlaying();
    EXPECT_FALSE(Shown(Page<OfflineBonusPanel>()));
    EXPECT_FALSE(Shown(Page<LevelUpPanel>())) << "paid, not offered again";
    Seconds(2.5);
    const MeterCounts& meter = mgr->Info->Meter().AllTime();
    int64_t total = 0;
    for (const auto& [source, coins] : c.paid) {
        int64_t gained = -1;
        for (int i = 0; i < kMeterSources; ++i)
            if (MeterCounts::Name(static_cast<MeterSource>(i)) == source)
                gained = meter.Gained(static_cast<MeterSource>(i));
        EXPECT_EQ(gained, coins) << source;
        total += coins;
    }
    EXPECT_EQ(meter.TotalGained(), total) << "nothing else";
    EXPECT_EQ(mgr->Info->CoinAmount, 80 + total);
    EXPECT_NEAR(mgr->Info->CashAmount, c.cash, 1e-3);
    // A damaged debt is set right in memory and stored with the next save.
    mgr->Info->Save();
    const json record = StoredRecord();
    EXPECT_EQ(record.value("OwedCoins", json()), json::object());
    EXPECT_EQ(record.value("OwedCash", -1.0), 0.0);
    EXPECT_EQ(record.value("LevelUpCoinAmount", -1), 0);
    EXPECT_EQ(record.value("Level", 0), 3) << "the rest of the record is read as stored";
}

INSTANTIATE_TEST_SUITE_P(
    Records, LeftOwedTest,
    ::testing::Values(
        // Killed with a won coin and a calendar day's coins in the air.
        LeftCase{"FrontAndCalendar",
                 R"(,"OwedCoins":{"front":3,"calendar":20})",
                 {{"front", 3}, {"calendar", 20}},
                 0.f},
        // Closed with the offline page open: paid, not offered again.
        LeftCase{"OfflinePageLeftOpen", R"(,"OwedCoins":{"offline":12})", {{"offline", 12}}, 0.f},
        LeftCase{"ReceivePagesAndALevel",
                 R"(,"LevelUpCoinAmount":9,"OwedCoins":{"videos":20,"gift":100},"OwedCash":4.5)",
                 {{"level_up", 9}, {"videos", 20}, {"gift", 100}},
                 4.5f},
        LeftCase{"TenthsOfCash", R"(,"OwedCash":0.3)", {}, 0.3f},
        // A record from before the members, and damaged ones: an entry that
        // cannot be read owes nothing, and the others are paid.
        LeftCase{"NoMembers", "", {}, 0.f},
        LeftCase{"Negative", R"(,"OwedCoins":{"front":-5},"OwedCash":-2.0)", {}, 0.f},
        LeftCase{"BadEntries",
                 R"(,"OwedCoins":{"front":"3","level_up":7,"nowhere":3,"quests":10,"shop":1.5})",
                 {{"quests", 10}},
                 0.f},
        LeftCase{"NotAnObject", R"(,"OwedCoins":[1,2])", {}, 0.f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OwedCreditsTest, AnOwedEntryThatCannotBeReadIsLoggedAsStored) {
    ASSERT_TRUE(Store()
                    .SetString("Game_Key_Info",
                               R"({"GuideIndex":5,"CoinAmount":80,"OwedCoins":{"front":"3"}})")
                    .ok());
    StartPlaying();
    EXPECT_TRUE(Logged("OwedCoins.front holds \"3\"", engine::LogLevel::Warning));
    EXPECT_EQ(mgr->Info->CoinAmount, 80);
}

// The offline page's cap is on the coins the player holds, and an owed
// credit is the player's: an hour away (twelve coins by time) tops the coins
// held up to 60 at most.
struct CapCase {
    const char* name;
    const char* members;
    int owed;
    int offered;
};

void PrintTo(const CapCase& c, std::ostream* os) {
    *os << c.name;
}

class OfflineCapTest : public OwedCreditsTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(OfflineCapTest, CoinsOwedCountAsHeld) {
    const CapCase& c = GetParam();
    ASSERT_TRUE(Store()
                    .SetString("Game_Key_Info",
                               std::string(R"({"GuideIndex":5,"Level":3,"CoinAmount":40,)") +
                                   R"("OnlineTime":")" + now.AddHours(-1).ToRoundTripString() +
                                   "\"" + c.members + "}")
                    .ok());
    StartPlaying();
    auto* page = Page<OfflineBonusPanel>();
    ASSERT_EQ(Shown(page), c.offered > 0);
    if (c.offered > 0) {
        EXPECT_EQ(page->Coin(), c.offered);
        EXPECT_EQ(page->maxTxt->text(), std::to_string(c.offered));
        PressButton(page->btn_Close);
    }
    Seconds(2.5);
    EXPECT_EQ(mgr->Info->CoinAmount, 40 + c.owed + c.offered);
    EXPECT_EQ(mgr->Info->Meter().AllTime().Gained(MeterSource::Offline), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Held, OfflineCapTest,
    ::testing::Values(CapCase{"NothingOwed", "", 0, 12},
                      CapCase{"LevelUpCoinsOwed", R"(,"LevelUpCoinAmount":15)", 15, 5},
                      CapCase{"WonCoinsOwed", R"(,"OwedCoins":{"front":6,"calendar":9})", 15, 5},
                      CapCase{"AScratchPrizeOwed", R"(,"ScratchCardCoin":15)", 15, 5},
                      CapCase{"OwedUpToTheCap", R"(,"OwedCoins":{"features":20})", 20, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The first save of the run rewrites the time away; the coins it earned are
// owed in that very save, so a game ended before the page is collected (or
// even shown) pays them at its next start.
TEST_F(OwedCreditsTest, TheOfflineCoinsAreOwedInTheSaveThatRewritesTheTimeAway) {
    SeedRecord(10, 3600);
    Boot();
    // A save while the preload page is up, as the start flags make one.
    mgr->Info->Save();
    const json record = StoredRecord();
    EXPECT_NE(record.value("OnlineTime", ""), now.AddSeconds(-3600).ToRoundTripString());
    EXPECT_EQ(OwedIn(record, "offline"), 12);
    Seconds(1.7);
    auto* page = Page<OfflineBonusPanel>();
    ASSERT_TRUE(Shown(page));
    EXPECT_EQ(page->Coin(), 12) << "the page offers what is owed";
    EXPECT_EQ(OwedIn(StoredRecord(), "offline"), 12);
}

// A reward page opened again before its count was collected: the earlier
// count flies, the new one is offered, and both are paid.
TEST_F(OwedCreditsTest, AReceivePageOpenedAgainUncollectedPaysBoth) {
    StartPlaying();
    const int coins = mgr->Info->CoinAmount;
    auto* page = Page<ReceiveCoinPanel>();
    Page<MenuPanel>()->OnFreeCoin();
    WaitFor(page);
    ASSERT_TRUE(Shown(page));
    Seconds(0.6);
    // Another opener's count, as the menu's video gives it.
    arcade::ViewMgr::ShowViewPage<ReceiveCoinPanel>()->SetCoinCount(MenuPanel::kFreeCoins,
                                                                    MeterSource::Videos);
    Seconds(2.0);
    ASSERT_TRUE(Shown(page));
    EXPECT_EQ(OwedIn(StoredRecord(), "videos") + StoredMeter().value("videos", 0),
              2 * MenuPanel::kFreeCoins);
    PressButton(page->btn_Double);
    Seconds(2.0);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 2 * MenuPanel::kFreeCoins);
    EXPECT_EQ(mgr->Info->Meter().AllTime().Gained(MeterSource::Videos), 2 * MenuPanel::kFreeCoins);
    EXPECT_EQ(OwedIn(StoredRecord(), "videos"), 0);
}

}  // namespace
