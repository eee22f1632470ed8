#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "framework/CalendarClock.h"
#include "screens/PageFixture.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/daily/CalendarRewards.h"

namespace {

using engine::DateTime;

// These must match the keys Qm_DailyInfo reads letter for letter. The first holds a date as text,
// such as 2026-12-23, the second how many slots are signed, the third the slot, from 1, whose
// reward is still unpaid.
constexpr const char* kNow = "Qm_DailyInfoDateTime_Now";
constexpr const char* kDay = "Qm_DailyInfoDateTime_Day";
constexpr const char* kOwed = "Qm_DailyInfoUnpaid_Day";

class DailyAttendanceTest : public PageFixture {
protected:
    CalendarPanel* Open() {
        PressButton(Hud()->btn_Daily);
        Seconds(0.6);
        return Page<CalendarPanel>();
    }
    // Signed `count` slots, the last on the day before the wall clock's.
    void SignedYesterday(int count) {
        EXPECT_TRUE(Store().SetString(kNow, arcade::CalendarClock::FormatDate(now.AddDays(-1))));
        EXPECT_TRUE(Store().SetInt(kDay, count));
    }
    std::string Anim(CalendarPanel* page, int i) {
        return page->DailyBtns[static_cast<size_t>(i)]
            ->gameObject()
            ->GetComponent<engine::ui::StateAnimation>()
            ->current();
    }
    std::string Label(CalendarPanel* page, int i, const char* name) {
        engine::Transform* t = page->DailyBtns[static_cast<size_t>(i)]->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<engine::ui::Text>()->text() : "(none)";
    }
    bool PopupUp(CalendarPanel* page) { return Active(page->LuckyYouPanel); }
    // Waits for the pop-up's collect button and presses it.
    void Collect(CalendarPanel* page) {
        Seconds(CalendarPanel::kGrowSeconds + CalendarPanel::kCloseBonusDelay + 0.1);
        ASSERT_TRUE(page->btn_CloseBonus->gameObject()->activeInHierarchy());
        PressButton(page->btn_CloseBonus);
        Seconds(2.5);
    }
    const CalendarReward& Reward(int slot) {
        return CalendarRewards::Shipped()->rewards[static_cast<size_t>(slot - 1)];
    }
};

TEST_F(DailyAttendanceTest, AFirstLaunchSignsSlotOneAndTheSameDayOffersNoMore) {
    StartPlaying();
    auto* page = Open();
    ASSERT_TRUE(Shown(page));
    EXPECT_EQ(page->SignableSlot(), 0);
    EXPECT_EQ(Anim(page, 0), "can");
    EXPECT_EQ(Anim(page, 1), "new");
    EXPECT_EQ(Label(page, 0, "amount"), std::to_string(Reward(1).coin));
    EXPECT_EQ(Label(page, 1, "amount"), std::to_string(Reward(2).cash));
    EXPECT_EQ(Label(page, 6, "amount2"), std::to_string(Reward(7).cash));
    EXPECT_FALSE(PopupUp(page));

    // Read before the claim, because the press signs the slot without paying and the balance moves
    // only in Collect.
    const int coins = mgr->Info->CoinAmount;
    PressButton(page->ClaimBtn);
    EXPECT_EQ(Store().GetInt(kDay), 1) << "the sign is stored at once";
    EXPECT_EQ(Store().GetString(kNow), "2026-12-23");
    EXPECT_EQ(Store().GetInt(kOwed), 1) << "and the reward it owes";
    EXPECT_TRUE(PopupUp(page));
    EXPECT_EQ(Anim(page, 0), "claim");
    EXPECT_FALSE(page->btn_CloseBonus->gameObject()->activeSelf()) << "shown after the reveal";
    EXPECT_EQ(page->ReceiveAmount->text(), "x" + std::to_string(Reward(1).coin));
    Collect(page);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + Reward(1).coin);
    EXPECT_FALSE(Store().HasKey(kOwed));
    EXPECT_FALSE(page->gameObject()->activeSelf());

    now = now.AddHours(11.9);  // 21:54 the same day
    page = Open();
    EXPECT_EQ(page->SignableSlot(), -1);
    EXPECT_EQ(Anim(page, 0), "old");
    EXPECT_FALSE(page->ClaimBtn->IsInteractable());
    EXPECT_FALSE(PopupUp(page));
    // A slot's own button can sign as well as ClaimBtn, so it is tried too; the count must stay at
    // 1.
    PressButton(page->DailyBtns[1]);
    EXPECT_EQ(Store().GetInt(kDay), 1);
    PressButton(page->btn_Close);
    Seconds(0.6);
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

struct DayCase {
    const char* name;
    const char* storedDate;  // empty: none stored
    int storedCount;
    DateTime now;
    // Index from 0, or -1 when nothing can be signed. On a new day it equals storedCount, since a
    // count of 3 means indexes 0 to 2 are signed; after 14 it starts again at 0.
    int signable;
};

class CalendarDayTest : public DailyAttendanceTest,
                        public ::testing::WithParamInterface<DayCase> {};

TEST_P(CalendarDayTest, TheNextSlotIsSignableOnANewCalendarDay) {
    const DayCase& c = GetParam();
    StartPlaying();
    if (*c.storedDate) {
        EXPECT_TRUE(Store().SetString(kNow, c.storedDate));
        EXPECT_TRUE(Store().SetInt(kDay, c.storedCount));
    }
    now = c.now;
    auto* page = Open();
    EXPECT_EQ(page->SignableSlot(), c.signable);
    for (int i = 0; i < arcade::CalendarClock::kSlots; ++i) {
        const char* expected =
            i == c.signable ? "can" : (Store().GetInt(kDay) - 1 >= i ? "old" : "new");
        EXPECT_EQ(Anim(page, i), expected) << "slot " << i + 1;
    }
}

// The calendar date decides, not the hours passed: one second after midnight index 3 opens, one
// second before it nothing does. Skipped days do not reset the count, a clock set back before the
// stored date offers nothing, and a date that cannot be read does not block signing.
INSTANTIATE_TEST_SUITE_P(
    Days, CalendarDayTest,
    ::testing::Values(
        DayCase{"ThreeDaysSkipped", "2024-05-01", 1, DateTime::FromLocal(2024, 5, 5, 9, 0, 0), 1},
        DayCase{"AfterSlot14", "2024-05-01", 14, DateTime::FromLocal(2024, 5, 2, 9, 0, 0), 0},
        DayCase{"Slot14SameDay", "2024-05-01", 14, DateTime::FromLocal(2024, 5, 1, 23, 0, 0), -1},
        DayCase{"JustAfterMidnight", "2024-05-01", 3, DateTime::FromLocal(2024, 5, 2, 0, 0, 1), 3},
        DayCase{"JustBeforeMidnight", "2024-05-01", 3, DateTime::FromLocal(2024, 5, 1, 23, 59, 59),
                -1},
        DayCase{"ClockSetBack", "2024-05-01", 3, DateTime::FromLocal(2024, 4, 20, 9, 0, 0), -1},
        DayCase{"NotADate", "someday", 3, DateTime::FromLocal(2024, 5, 1, 9, 0, 0), 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DailyAttendanceTest, SlotSevenWithTheVideoPaysItsCoinsAndCashThenThirtyCoins) {
    StartPlaying();
    SignedYesterday(6);
    auto* page = Open();
    ASSERT_EQ(page->SignableSlot(), 6);
    const int coins = mgr->Info->CoinAmount;
    const float cash = mgr->Info->CashAmount;
    PressButton(page->DailyBtns[6]);
    ASSERT_TRUE(PopupUp(page));
    EXPECT_EQ(page->ReceiveAmount->text(), "x" + std::to_string(Reward(7).coin));
    EXPECT_EQ(page->ReceiveAmount2->text(), "x" + std::to_string(Reward(7).cash));
    Seconds(0.6);
    Presenter().SkipNext(0.1f);
    PressButton(page->btn_Support);
    WatchVideo();
    EXPECT_TRUE(PopupUp(page)) << "a skipped video pays nothing and leaves the pop-up";
    EXPECT_EQ(mgr->Info->CoinAmount, coins);
    PressButton(page->btn_Support);
    EXPECT_FALSE(page->IsShowInt());
    WatchVideo();
    Seconds(2.5);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + Reward(7).coin + CalendarPanel::kVideoCoins);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, cash + static_cast<float>(Reward(7).cash));
    EXPECT_FALSE(Store().HasKey(kOwed));
    EXPECT_EQ(Store().GetInt(kDay), 7);
}

TEST_F(DailyAttendanceTest, PropSlotsAddToTheStock) {
    StartPlaying();
    struct Case {
        int slot;
        int GameSave::*count;
        int amount;
    };
    for (const Case c : {Case{3, &GameSave::ShakeCount, Reward(3).prop3_Shake},
                         Case{5, &GameSave::HammerCount, Reward(5).prop1_Hammer},
                         Case{8, &GameSave::BombCount, Reward(8).prop2_Bomb}}) {
        // The page keeps the sign date it read; each case is a day later.
        SignedYesterday(c.slot - 1);
        now = now.AddDays(1);
        const int before = mgr->Info.get()->*c.count;
        auto* page = Open();
        ASSERT_EQ(page->SignableSlot(), c.slot - 1);
        PressButton(page->ClaimBtn);
        Collect(page);
        EXPECT_EQ(mgr->Info.get()->*c.count, before + c.amount) << "slot " << c.slot;
    }
}

// The game closed or killed with the reward pop-up open: the sign is kept,
// and so is its reward, offered at the next opening until it is paid.
TEST_F(DailyAttendanceTest, ARewardNotCollectedIsOfferedAgainAtTheNextOpening) {
    StartPlaying();
    SignedYesterday(1);
    auto* page = Open();
    PressButton(page->ClaimBtn);
    ASSERT_TRUE(PopupUp(page));
    const int coins = mgr->Info->CoinAmount;
    const float cash = mgr->Info->CashAmount;
    page->Hide();
    Seconds(0.6);
    EXPECT_EQ(mgr->Info->CashAmount, cash);
    EXPECT_EQ(Store().GetInt(kDay), 2);
    EXPECT_EQ(arcade::CalendarClock().OwedDay(), 2) << "as a restarted game reads it";

    now = now.AddDays(1);
    page = Open();
    ASSERT_TRUE(PopupUp(page)) << "the owed reward first";
    EXPECT_EQ(page->ReceiveAmount->text(), "x" + std::to_string(Reward(2).cash));
    EXPECT_FALSE(page->ClaimBtn->IsInteractable()) << "one pop-up at a time";
    Collect(page);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, cash + static_cast<float>(Reward(2).cash));
    EXPECT_EQ(mgr->Info->CoinAmount, coins);
    EXPECT_EQ(Store().GetInt(kDay), 2) << "no sign came with it";

    page = Open();
    EXPECT_FALSE(PopupUp(page));
    EXPECT_EQ(page->SignableSlot(), 2) << "today's sign is still there";
}

// Slot 14 ends a cycle: the first new day after it starts the count at 0
// again, which must not make its unpaid reward look stale.
TEST_F(DailyAttendanceTest, TheFourteenthRewardPutOffIntoANewCycleIsOfferedUntilPaid) {
    StartPlaying();
    SignedYesterday(13);
    auto* page = Open();
    ASSERT_EQ(page->SignableSlot(), 13);
    PressButton(page->ClaimBtn);
    ASSERT_TRUE(PopupUp(page));
    // The game closed with the pop-up open (it has no close of its own).
    page->Hide();
    Seconds(0.6);
    const int coins = mgr->Info->CoinAmount;
    const float cash = mgr->Info->CashAmount;

    for (int later = 1; later <= 2; ++later) {
        now = now.AddDays(1);
        page = Open();
        ASSERT_TRUE(PopupUp(page)) << "day " << later;
        EXPECT_EQ(page->ReceiveAmount->text(), "x" + std::to_string(Reward(14).coin));
        EXPECT_EQ(page->ReceiveAmount2->text(), "x" + std::to_string(Reward(14).cash));
        EXPECT_EQ(Store().GetInt(kDay), 0) << "the new cycle has begun";
        if (later == 1) {
            page->Hide();
            Seconds(0.6);
        }
    }
    Collect(page);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + Reward(14).coin);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, cash + static_cast<float>(Reward(14).cash));
    EXPECT_FALSE(Store().HasKey(kOwed));
    EXPECT_FALSE(Logged("not the slot last signed", engine::LogLevel::Warning));

    page = Open();
    EXPECT_FALSE(PopupUp(page));
    EXPECT_EQ(page->SignableSlot(), 0) << "slot 1 of the new cycle";
}

// After a claim the calendar says when the next reward comes, counting down
// to midnight, and at midnight, open or not, the next slot is offered again.
TEST_F(DailyAttendanceTest, AClaimedDayLooksClaimedAndTheCalendarCountsDownToTheNextSign) {
    StartPlaying();
    auto* page = Open();
    ASSERT_EQ(page->SignableSlot(), 0);
    EXPECT_TRUE(Active(engine::Ref<engine::GameObject>(page->ClaimBtn->gameObject())));
    EXPECT_FALSE(Active(page->NextSign)) << "nothing to wait for";
    PressButton(page->ClaimBtn);
    EXPECT_FALSE(page->ClaimBtn->gameObject()->activeSelf()) << "no live CLAIM after the claim";
    EXPECT_TRUE(page->NextSign->activeSelf());
    Collect(page);

    page = Open();
    engine::Transform* done = page->DailyBtns[0]->transform()->Find("Done");
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->gameObject()->activeInHierarchy()) << "slot 1 carries its tick";
    EXPECT_EQ(Anim(page, 0), "old");
    EXPECT_FALSE(page->ClaimBtn->gameObject()->activeInHierarchy());
    ASSERT_TRUE(Active(page->NextSign));
    // Signed at 10:00: the next sign at midnight.
    EXPECT_EQ(page->NextSignText->text(), "NEXT REWARD IN 14:00:00");
    now = DateTime::FromLocal(2026, 12, 23, 23, 59, 57);
    Seconds(1.05);
    EXPECT_EQ(page->NextSignText->text(), "NEXT REWARD IN 00:00:03");
    EXPECT_EQ(page->SignableSlot(), -1);

    now = DateTime::FromLocal(2026, 12, 24, 0, 0, 1);
    Seconds(1.05);
    EXPECT_EQ(page->SignableSlot(), 1) << "a new day while the calendar is open";
    EXPECT_EQ(Anim(page, 1), "can");
    EXPECT_FALSE(Active(page->NextSign));
    ASSERT_TRUE(page->ClaimBtn->gameObject()->activeInHierarchy());
    EXPECT_TRUE(page->ClaimBtn->IsInteractable());
    PressButton(page->ClaimBtn);
    EXPECT_EQ(Store().GetInt(kDay), 2);
}

TEST_F(DailyAttendanceTest, FormatWaitShowsHoursMinutesAndSecondsRoundedUp) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    for (const Case c :
         {Case{0, "00:00:00"}, Case{1, "00:00:01"},
          Case{DateTime::kTicksPerSecond * 59, "00:00:59"},
          Case{DateTime::kTicksPerHour * 23 + DateTime::kTicksPerSecond * 3599, "23:59:59"},
          Case{DateTime::kTicksPerHour * 30, "30:00:00"}, Case{-5, "00:00:00"}})
        EXPECT_EQ(CalendarPanel::FormatWait(DateTime::TimeSpan(c.ticks)), c.text) << c.ticks;
}

// DAILY carries a badge exactly while the calendar has something to give,
// and asking for it never counts as the calendar's first use.
struct BadgeCase {
    const char* name;
    // What the store holds: the last sign's day offset (or none), the count,
    // an unpaid slot (0: none).
    std::optional<int> signedDaysAgo;
    int count;
    int owed;
    bool badge;
};

class DailyBadgeTest : public DailyAttendanceTest,
                       public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(DailyBadgeTest, TheDailyButtonCarriesABadgeWhenASignIsDue) {
    const BadgeCase& c = GetParam();
    if (c.signedDaysAgo) {
        EXPECT_TRUE(Store().SetString(
            kNow, arcade::CalendarClock::FormatDate(now.AddDays(-*c.signedDaysAgo))));
        EXPECT_TRUE(Store().SetInt(kDay, c.count));
    }
    if (c.owed > 0) {
        EXPECT_TRUE(Store().SetInt(kOwed, c.owed));
    }
    StartPlaying();
    ASSERT_TRUE(Hud()->DailyBtnpoint);
    EXPECT_EQ(Active(Hud()->DailyBtnpoint), c.badge);
    EXPECT_EQ(Store().HasKey(kNow), c.signedDaysAgo.has_value()) << "no first use recorded";
}

INSTANTIATE_TEST_SUITE_P(Calendars, DailyBadgeTest,
                         ::testing::Values(BadgeCase{"NeverOpened", std::nullopt, 0, 0, true},
                                           BadgeCase{"SignedTodayAndPaid", 0, 3, 0, false},
                                           BadgeCase{"SignedYesterday", 1, 3, 0, true},
                                           BadgeCase{"SignedTodayNotPaid", 0, 3, 3, true},
                                           BadgeCase{"AStaleUnpaidSlot", 0, 3, 2, false},
                                           BadgeCase{"CycleEndedToday", 0, 14, 0, false},
                                           BadgeCase{"CycleEndedYesterday", 1, 14, 0, true},
                                           BadgeCase{"SignedWithTheClockAhead", -3, 3, 0, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DailyAttendanceTest, TheBadgeGoesWithTheClaimAndComesBackAtMidnight) {
    StartPlaying();
    ASSERT_TRUE(Active(Hud()->DailyBtnpoint)) << "slot 1 waits on a first day";
    auto* page = Open();
    PressButton(page->ClaimBtn);
    EXPECT_TRUE(Active(Hud()->DailyBtnpoint)) << "the reward is not paid yet";
    Collect(page);
    EXPECT_FALSE(Active(Hud()->DailyBtnpoint));
    now = DateTime::FromLocal(2026, 12, 24, 0, 0, 0);
    Seconds(1.05);
    EXPECT_TRUE(Active(Hud()->DailyBtnpoint)) << "a new day, with no page open";
}

TEST_F(DailyAttendanceTest, TheVideoButtonSaysItsCoinsComeOnTopOfTheSlotsReward) {
    StartPlaying();
    SignedYesterday(1);
    auto* page = Open();
    PressButton(page->ClaimBtn);
    ASSERT_TRUE(PopupUp(page));
    EXPECT_EQ(page->ReceiveAmount->text(), "x" + std::to_string(Reward(2).cash));
    engine::Transform* label = page->btn_Support->transform()->Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject()->GetComponent<engine::ui::Text>()->text(), "BONUS +30 COINS");
}

TEST_F(DailyAttendanceTest, WithoutARewardTableTheCalendarShowsAndPaysNothingAndKeepsTheDebt) {
    StartPlaying();
    auto* page = arcade::ViewMgr::GetViewPage<CalendarPanel>();
    page->rewardTable = nullptr;
    page = Open();
    EXPECT_EQ(Label(page, 0, "amount"), "");
    const int coins = mgr->Info->CoinAmount;
    PressButton(page->ClaimBtn);
    Collect(page);
    EXPECT_EQ(mgr->Info->CoinAmount, coins);
    EXPECT_EQ(Store().GetInt(kOwed), 1) << "paid by a game that can read its table";
}

struct BadTable {
    const char* name;
    std::string text;
    // A part of the expected message, not the whole, so the parser may add words around it.
    const char* says;
};

// A table of `n` copies of one slot. When that slot is bad, the error is expected to name slot 1,
// the first one met.
std::string Slots(int n, const std::string& slot) {
    std::string s = R"({"rewards":[)";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + slot;
    return s + "]}";
}

// Has the five fields a slot is read for, with valid values, so a table built around it fails only
// for the slot put in on purpose.
const std::string kGood = R"({"coin":1,"cash":0,"prop1_Hammer":0,"prop2_Bomb":0,"prop3_Shake":0})";

// Fourteen good slots with slot `n` (from 1) replaced.
std::string WithSlot(int n, const std::string& slot) {
    std::string s = R"({"rewards":[)";
    for (int i = 1; i <= 14; ++i)
        s += (i > 1 ? "," : "") + (i == n ? slot : kGood);
    return s + "]}";
}

class RewardTableTest : public ::testing::TestWithParam<BadTable> {};

TEST_P(RewardTableTest, AMalformedTableNamesTheSlotAndTheField) {
    auto parsed = CalendarRewards::Parse(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().message.find(GetParam().says), std::string::npos)
        << parsed.error().message;
}

// The tables with a bad slot still hold fourteen entries, or the count message would come up in
// place of the slot's own. A number in quotes and a fraction are refused rather than converted.
INSTANTIATE_TEST_SUITE_P(
    Tables, RewardTableTest,
    ::testing::Values(
        BadTable{"NotJson", "{rewards", "not a JSON document"},
        BadTable{"NoList", R"({"slots":[]})", "no \"rewards\" list"},
        BadTable{"ThirteenSlots", Slots(13, kGood), "14 slots needed, 13 given"},
        BadTable{"MissingField",
                 WithSlot(2, R"({"coin":1,"cash":0,"prop1_Hammer":0,"prop3_Shake":0})"),
                 "slot 2: \"prop2_Bomb\" is missing"},
        BadTable{
            "Negative",
            WithSlot(14, R"({"coin":-5,"cash":0,"prop1_Hammer":0,"prop2_Bomb":0,"prop3_Shake":0})"),
            "slot 14: \"coin\" is -5"},
        BadTable{"NotAnObject", WithSlot(5, "[1,2]"), "slot 5 is not an object"},
        BadTable{
            "Fraction",
            Slots(14, R"({"coin":1,"cash":2.5,"prop1_Hammer":0,"prop2_Bomb":0,"prop3_Shake":0})"),
            "slot 1: \"cash\" is 2.5"},
        BadTable{
            "Text",
            Slots(14, R"({"coin":"20","cash":0,"prop1_Hammer":0,"prop2_Bomb":0,"prop3_Shake":0})"),
            "slot 1: \"coin\" is \"20\""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ShippedRewardTableTest, TheRepositorysTableParsesAndPaysEverySlotSomething) {
    std::ifstream in(std::string(COIN_SOURCE_DIR) + "/data/daily_rewards.json");
    ASSERT_TRUE(in) << "data/daily_rewards.json is missing";
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = CalendarRewards::Parse(text.str());
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    ASSERT_NE(CalendarRewards::Shipped(), nullptr) << "the built-in copy";
    for (const CalendarReward& r : parsed.value().rewards)
        EXPECT_GT(r.coin + r.cash + r.prop1_Hammer + r.prop2_Bomb + r.prop3_Shake, 0);
}

}  // namespace
