#include <functional>
#include <ostream>
#include <string>

#include "game/board/SideLossZone.h"
#include "game/state/LevelCurve.h"
#include "screens/PageFixture.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/daily/CalendarRewards.h"
#include "screens/menu/MenuPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/OfflineBonusPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/progression/DailyQuestPanel.h"
#include "screens/shop/ShopPanel.h"

namespace {

// Declared ahead because the two types need each other: the case's steps take the fixture, and the
// fixture takes the case as its parameter.
class MeterSourcesTest;

// One way the balance or the board changes, and what the meter must count
// for it: `coins` under `source`, or under `dropped` / `lost` when set.
struct SourceCase {
    const char* name;
    std::function<void(MeterSourcesTest&)> before;  // before the game starts (may be empty)
    std::function<void(MeterSourcesTest&)> act;
    MeterSource source;
    int coins;
    // A row that leaves this out is a credit. For Dropped and Lost the source is not read, but it
    // still has to be filled in because the fields are given by position.
    enum Kind { Credit, Dropped, Lost } kind = Credit;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class MeterSourcesTest : public PageFixture, public ::testing::WithParamInterface<SourceCase> {
public:
    // What the cases' steps use of the fixtures.
    using BoardFixture::mgr;
    using BoardFixture::spawner;
    using PageFixture::Page;
    using PageFixture::SeedRecord;
    using PageFixture::Shown;
    using PageFixture::WatchVideo;
    using ScreenFixture::Hud;
    using ScreenFixture::Press;
    using ScreenFixture::PressButton;
    using ScreenFixture::TrayPoint;
    using testsupport::CoreFixture::Seconds;

    // A piece of `pool` won at the front edge, as the front catcher wins it.
    void Win(const std::string& pool) {
        TrayPiece* piece = spawner->Spawn(pool, {-14.f, 0.f, -6.f}, false);
        ASSERT_NE(piece, nullptr) << pool;
        piece->CoinCatcher();
        piece->EnqueueSelf();
    }
    // Presses the receive page's collect once it is up.
    void CollectReceived() {
        Seconds(0.6);
        auto* page = Page<ReceiveCoinPanel>();
        ASSERT_TRUE(Shown(page));
        PressButton(page->btn_Double);
    }
    const MeterCounts& Meter() { return mgr->Info->Meter().AllTime(); }
};

const SourceCase kCases[] = {
    {"PlainCoinAtTheFront",
     {},
     [](MeterSourcesTest& t) { t.Win("Vo_Coin"); },
     MeterSource::Front,
     1},
    {"PlainCoinInTheDoubleWindow",
     {},
     [](MeterSourcesTest& t) {
         // The same coin as in the row above, now worth 2. The extra coin belongs to the front
         // edge as well, not to the features.
         t.mgr->Bonus2XCoin();
         t.Win("Vo_Coin");
     },
     MeterSource::Front,
     2},
    {"BonusCoin",
     {},
     [](MeterSourcesTest& t) { t.Win("Vo_FeatureBonus"); },
     MeterSource::Features,
     2},
    {"BigCoin",
     {},
     [](MeterSourcesTest& t) { t.Win("Vo_FeatureBigCoin"); },
     MeterSource::Features,
     10},
    {"PaidTap",
     {},
     [](MeterSourcesTest& t) { t.Press(t.TrayPoint()); },
     MeterSource::Front,
     1,
     SourceCase::Dropped},
    {"SideLoss",
     {},
     [](MeterSourcesTest& t) {
         TrayPiece* piece = t.spawner->Spawn("Vo_Coin", {-10.f, 0.f, -4.f}, false);
         ASSERT_NE(piece, nullptr);
         engine::GameObject::Create("Gutter")->AddComponent<SideLossZone>()->OnTriggerEnter(
             *piece->gameObject());
     },
     MeterSource::Front,
     1,
     SourceCase::Lost},
    {"Regeneration", [](MeterSourcesTest& t) { t.SeedRecord(29, 0.0); },
     [](MeterSourcesTest& t) { t.Seconds(31.0); }, MeterSource::Regen, 1},
    {"OfflineBonus", [](MeterSourcesTest& t) { t.SeedRecord(50, 63 * 60); },
     [](MeterSourcesTest& t) {
         auto* page = t.Page<OfflineBonusPanel>();
         ASSERT_TRUE(t.Shown(page));
         t.PressButton(page->btn_Close);
     },
     MeterSource::Offline, 10},
    {"LevelUp",
     {},
     [](MeterSourcesTest& t) {
         t.mgr->AddXP(LevelCurve::instance().GetTager(t.mgr->Info->Level));
         t.Seconds(0.6);
         auto* page = t.Page<LevelUpPanel>();
         ASSERT_TRUE(t.Shown(page));
         t.PressButton(page->btn_Collect);
     },
     MeterSource::LevelUp,
     24},
    {"WelcomeCoins",
     {},
     [](MeterSourcesTest& t) {
         t.Hud()->btn_go();
         t.CollectReceived();
     },
     MeterSource::Gift,
     HudPanel::kGuideCoins},
    {"ShopGift",
     {},
     [](MeterSourcesTest& t) {
         t.PressButton(t.Hud()->btn_ShopBtn);
         t.Seconds(0.6);
         t.PressButton(t.Page<ShopPanel>()->btn_Collect);
     },
     MeterSource::Shop,
     30},
    // Paid through the receive page, counted once there.
    {"MenuVideoCoins",
     {},
     [](MeterSourcesTest& t) {
         t.Page<MenuPanel>()->OnFreeCoin();
         t.WatchVideo();
         t.CollectReceived();
     },
     MeterSource::Videos,
     MenuPanel::kFreeCoins},
    {"ShopVideoCoins",
     {},
     [](MeterSourcesTest& t) {
         t.PressButton(t.Hud()->btn_ShopBtn);
         t.Seconds(0.6);
         t.PressButton(t.Page<ShopPanel>()->btn_FreeCoin);
         t.WatchVideo();
         t.CollectReceived();
     },
     MeterSource::Videos,
     ShopPanel::kFreeCoins},
    {"CalendarDayOne",
     {},
     [](MeterSourcesTest& t) {
         t.PressButton(t.Hud()->btn_Daily);
         t.Seconds(0.6);
         auto* page = t.Page<CalendarPanel>();
         ASSERT_TRUE(t.Shown(page));
         t.PressButton(page->ClaimBtn);
         t.Seconds(CalendarPanel::kGrowSeconds + CalendarPanel::kCloseBonusDelay + 0.1);
         t.PressButton(page->btn_CloseBonus);
     },
     MeterSource::Calendar,
     0 /* set from the shipped table below */},
    {"SpinWheelCoins",
     {},
     [](MeterSourcesTest& t) {
         t.mgr->Info->SpinWheelCount = 1;
         auto* page = arcade::ViewMgr::ShowViewPage<SpinWheelPanel>();
         t.Seconds(0.6);
         ASSERT_TRUE(t.mgr->AddSpinWheelCount(-1, glm::vec3(0.f), false));
         page->StartSpin(false, 98, 1);
         t.Seconds(SpinWheelPanel::kSpinSeconds + 0.7);
         t.PressButton(page->btn_CollectCoin);
     },
     MeterSource::BonusGames,
     2},
    {"DailyQuestClaim",
     {},
     [](MeterSourcesTest& t) {
         DailyQuestPanel* daily = arcade::ViewMgr::GetViewPage<DailyQuestPanel>();
         ASSERT_NE(daily, nullptr);
         t.mgr->Info->QuestIndex = 5;
         t.mgr->Info->QuestTarget = 3;
         t.mgr->Info->QuestProgress = 3;
         t.mgr->Info->QuestTime = engine::DateTime::Now().AddHours(20);
         daily->Init();
         arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
         t.Seconds(0.6);
         t.PressButton(daily->btn_collectQuest);
     },
     MeterSource::Quests,
     DailyQuestPanel::kRewardCoins},
};

// Each way coins come in or go out is counted once, under its own heading,
// and the balance moves by exactly what the meter says.
TEST_P(MeterSourcesTest, EachEventIsCountedOnceWhereItHappens) {
    const SourceCase& c = GetParam();
    if (c.before)
        c.before(*this);
    StartPlaying();
    ClearBoard();
    Seconds(0.5);
    const MeterCounts before = Meter();
    const int coinsBefore = mgr->Info->CoinAmount;
    c.act(*this);
    // Flights land 1.5 s after they start; pages pay at once.
    Seconds(2.5);

    int expected = c.coins;
    if (std::string(c.name) == "CalendarDayOne")
        expected = CalendarRewards::Shipped()->rewards[0].coin;
    ASSERT_GT(expected, 0);
    MeterCounts want = before;
    switch (c.kind) {
        case SourceCase::Credit:
            want.Gained(c.source) += expected;
            break;
        case SourceCase::Dropped:
            want.dropped += expected;
            break;
        case SourceCase::Lost:
            want.lost += expected;
            break;
    }
    const MeterCounts& got = Meter();
    EXPECT_EQ(got.dropped, want.dropped);
    EXPECT_EQ(got.lost, want.lost);
    for (int i = 0; i < kMeterSources; ++i)
        EXPECT_EQ(got.gained[size_t(i)], want.gained[size_t(i)])
            << MeterCounts::Name(static_cast<MeterSource>(i));
    EXPECT_EQ(mgr->Info->CoinAmount - coinsBefore,
              (got.TotalGained() - before.TotalGained()) - (got.dropped - before.dropped));
    EXPECT_EQ(mgr->Info->Meter().Today(), got) << "all of it today";
}

// The case names become part of the test names, where gtest wants them unique and without spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Sources, MeterSourcesTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
