#include "game/state/PlayerMeter.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "game/state/GameSave.h"
#include "support/GameFixture.h"

namespace {

class PlayerMeterTest : public testsupport::GameFixture {
protected:
    // Moves the wall clock to `days` days after the fixture's start.
    void OnDay(int days) { wallOffsetSeconds = days * 86400.0; }
    // Expected day numbers are counted from the fixture's start, so the tests do not depend on
    // where day numbering begins. This holds because OnDay moves in whole days.
    int32_t DayNumber(int days) const { return PlayerMeter::DayNumber(wallStart) + days; }
};

TEST_F(PlayerMeterTest, CountsGoToTheLocalDayAndSumIntoTodayTheWeekAndAllTime) {
    GameSave info;
    PlayerMeter& m = info.Meter();
    m.Dropped(10);
    m.Gained(MeterSource::Front, 4);
    OnDay(3);
    m.Dropped(5);
    m.Gained(MeterSource::Shop, 30);
    m.Lost(2);
    m.SlotDropped(20);
    OnDay(9);
    m.Dropped(1);
    m.Gained(MeterSource::Front, 2);
    m.Gained(MeterSource::Front, 0);
    m.Dropped(-3);

    EXPECT_EQ(m.Today().dropped, 1);
    EXPECT_EQ(m.Today().Gained(MeterSource::Front), 2);
    const MeterCounts week = m.Week();  // days 3 to 9
    EXPECT_EQ(week.dropped, 6);
    EXPECT_EQ(week.Gained(MeterSource::Shop), 30);
    EXPECT_EQ(week.Gained(MeterSource::Front), 2);
    EXPECT_EQ(week.lost, 2);
    EXPECT_EQ(week.slot, 20);
    const MeterCounts& all = m.AllTime();
    EXPECT_EQ(all.dropped, 16);
    EXPECT_EQ(all.Gained(MeterSource::Front), 6);
    EXPECT_EQ(all.TotalGained(), 36);
    ASSERT_TRUE(all.ReturnRate().has_value());
    EXPECT_DOUBLE_EQ(*all.ReturnRate(), 36.0 / 16.0);
    ASSERT_EQ(m.Days().size(), 3u);
    EXPECT_EQ(m.Days().front().number, DayNumber(0));
    EXPECT_EQ(m.Days().back().number, DayNumber(9));

    OnDay(10);
    EXPECT_TRUE(m.Today().Empty());
    EXPECT_FALSE(m.Today().ReturnRate().has_value()) << "nothing dropped: no rate";
}

// The meter is written with the record, reads back as it was, and leaves the
// record's own stored form alone.
TEST_F(PlayerMeterTest, ItIsSavedWithTheRecordUnderItsOwnKeyAndReadsBack) {
    {
        GameSave info;
        info.Meter().Dropped(7);
        info.Meter().Gained(MeterSource::BonusGames, 25);
        OnDay(1);
        info.Meter().Gained(MeterSource::Calendar, 50);
        info.Save();
    }
    const auto stored = nlohmann::json::parse(Store().GetString(PlayerMeter::kKey));
    EXPECT_EQ(stored["all"]["bonus_games"], 25);
    EXPECT_EQ(stored["days"][0]["day"], "2026-12-23");
    EXPECT_EQ(stored["days"][1]["calendar"], 50);
    const auto record = nlohmann::json::parse(Store().GetString("Game_Key_Info"));
    EXPECT_FALSE(record.contains("all") || record.contains("days") || record.contains("Meter"));

    GameSave again;
    EXPECT_EQ(again.Meter().AllTime().dropped, 7);
    EXPECT_EQ(again.Meter().AllTime().TotalGained(), 75);
    EXPECT_EQ(again.Meter().Today().Gained(MeterSource::Calendar), 50);
    ASSERT_EQ(again.Meter().Days().size(), 2u);
    EXPECT_EQ(again.Meter().Days()[0].counts.dropped, 7);
}

// Only the last kDaysKept days are kept one by one; the totals keep all.
TEST_F(PlayerMeterTest, DaysAreBoundedAndTheTotalsKeepWhatLeavesThem) {
    GameSave info;
    PlayerMeter& m = info.Meter();
    for (int day = 0; day < PlayerMeter::kDaysKept + 10; ++day) {
        OnDay(day);
        m.Dropped(1);
    }
    ASSERT_EQ(m.Days().size(), size_t(PlayerMeter::kDaysKept));
    EXPECT_EQ(m.Days().front().number, DayNumber(10));
    EXPECT_EQ(m.AllTime().dropped, PlayerMeter::kDaysKept + 10);

    info.Save();
    // A clock set back before every kept day counts in the totals only.
    OnDay(-5);
    m.Dropped(4);
    EXPECT_EQ(m.Days().size(), size_t(PlayerMeter::kDaysKept));
    EXPECT_EQ(m.Days().front().number, DayNumber(10));
    EXPECT_EQ(m.AllTime().dropped, PlayerMeter::kDaysKept + 14);
    // Set back inside the kept days, it counts there, and the week is read
    // from the day the clock says it is.
    OnDay(20);
    m.Dropped(2);
    EXPECT_EQ(m.Today().dropped, 3);
    EXPECT_EQ(m.Week().dropped, 9);

    info.Save();
    GameSave again;
    EXPECT_EQ(again.Meter().Days(), m.Days());
    EXPECT_EQ(again.Meter().AllTime(), m.AllTime());
}

// One stored text that must be refused, with the name its test is listed under.
struct BadMeter {
    const char* name;
    const char* text;
};

class UnreadableMeterTest : public PlayerMeterTest,
                            public ::testing::WithParamInterface<BadMeter> {};

// An unreadable meter is kept aside once, logged, and a new one starts; the
// record beside it loads as usual.
TEST_P(UnreadableMeterTest, IsKeptAsideAndANewMeterStarts) {
    ASSERT_TRUE(Store().SetString("Game_Key_Info", R"({"Level":4,"CoinAmount":77})").ok());
    ASSERT_TRUE(Store().SetString(PlayerMeter::kKey, GetParam().text).ok());
    EXPECT_FALSE(PlayerMeter::Readable(GetParam().text));

    GameSave info;
    EXPECT_EQ(info.Level, 4);
    EXPECT_EQ(info.CoinAmount, 77);
    EXPECT_TRUE(info.Meter().AllTime().Empty());
    EXPECT_TRUE(info.Meter().Days().empty());
    EXPECT_EQ(Store().GetString("Player_Meter.unreadable"), GetParam().text);
    EXPECT_TRUE(Logged("Player_Meter could not be read", engine::LogLevel::Warning));
    EXPECT_TRUE(Store().SameValue("Player_Meter.unreadable", PlayerMeter::kKey));

    // Started again before a save: the same bad value is not kept twice.
    logs.clear();
    GameSave second;
    EXPECT_FALSE(Store().HasKey("Player_Meter.unreadable.2"));
    EXPECT_TRUE(Logged("already kept", engine::LogLevel::Warning));

    second.Meter().Dropped(3);
    second.Save();
    EXPECT_TRUE(PlayerMeter::Readable(Store().GetString(PlayerMeter::kKey)));
    EXPECT_EQ(Store().GetString("Player_Meter.unreadable"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableMeterTest,
    ::testing::Values(BadMeter{"NotJson", "{\"all\": {"}, BadMeter{"NotAnObject", "[1,2]"},
                      BadMeter{"DaysNotAList", R"({"all":{},"days":3})"},
                      BadMeter{"NegativeTotal", R"({"all":{"dropped":-4}})"},
                      BadMeter{"FractionalCount", R"({"days":[{"day":"2026-12-23","front":1.5}]})"},
                      BadMeter{"CountAsText", R"({"all":{"shop":"30"}})"},
                      BadMeter{"NoDay", R"({"days":[{"front":1}]})"},
                      BadMeter{"ImpossibleDay", R"({"days":[{"day":"2026-02-30"}]})"},
                      BadMeter{"DayWithTail", R"({"days":[{"day":"2026-12-23x"}]})"},
                      BadMeter{"DayTwice",
                               R"({"days":[{"day":"2026-12-23"},{"day":"2026-12-23"}]})"},
                      BadMeter{"NoTotals", R"({"version":1,"days":[{"day":"2026-12-23"}]})"},
                      BadMeter{"EmptyTotals", R"({"version":1,"all":{},"days":[]})"},
                      BadMeter{"NestedTotals", R"({"version":1,"all":{"all":{"front":3}}})"},
                      BadMeter{"NewerVersion", R"({"version":2,"all":{"front":3,"dropped":2}})"},
                      BadMeter{"VersionAsText", R"({"version":"1","all":{"front":3}})"}),
    [](const auto& param) { return std::string(param.param.name); });

// A newer game's meter is kept aside as it was, never rewritten as this
// game's version; the log says why.
TEST_F(PlayerMeterTest, ANewerVersionIsKeptAsideUntouched) {
    const std::string newer = R"({"version":2,"all":{"front":3,"dropped":2},"bands":[1]})";
    ASSERT_TRUE(Store().SetString(PlayerMeter::kKey, newer).ok());
    GameSave info;
    EXPECT_TRUE(Logged("version 2 is newer than this game's 1", engine::LogLevel::Warning));
    info.Meter().Dropped(1);
    info.Save();
    EXPECT_EQ(Store().GetString("Player_Meter.unreadable"), newer);
    EXPECT_EQ(nlohmann::json::parse(Store().GetString(PlayerMeter::kKey))["version"], 1);
}

TEST_F(PlayerMeterTest, AStoredMeterReadsInAnyOrderAndIgnoresUnknownMembers) {
    const char* text =
        R"({"days":[{"day":"2026-12-24","front":3,"note":"x"},{"day":"2026-12-20","dropped":2}],)"
        R"("future":true,"all":{"front":3,"dropped":2}})";
    ASSERT_TRUE(PlayerMeter::Readable(text));
    ASSERT_TRUE(Store().SetString(PlayerMeter::kKey, text).ok());
    GameSave info;
    ASSERT_EQ(info.Meter().Days().size(), 2u);
    EXPECT_EQ(info.Meter().Days()[0].number, DayNumber(-3));
    EXPECT_EQ(info.Meter().Days()[1].counts.Gained(MeterSource::Front), 3);
    EXPECT_EQ(info.Meter().Week().dropped, 2);
}

}  // namespace

// A stored meter may hold counts up to the largest 64-bit number (a damaged
// or edited save): sums and further counting stop there instead of wrapping
// round to negative figures.
TEST_F(PlayerMeterTest, CountsNearTheLargestNumberStopThereInSumsAndCounting) {
    const char* text =
        R"({"all":{"dropped":9223372036854775807,"front":9223372036854775807,"gift":5},)"
        R"("days":[{"day":"2026-12-22","dropped":9223372036854775807,"front":9223372036854775000},)"
        R"({"day":"2026-12-23","dropped":9223372036854775807,"front":9000}]})";
    ASSERT_TRUE(PlayerMeter::Readable(text));
    ASSERT_TRUE(Store().SetString(PlayerMeter::kKey, text).ok());
    GameSave info;
    PlayerMeter& m = info.Meter();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(m.AllTime().TotalGained(), kMax);
    const MeterCounts week = m.Week();
    EXPECT_EQ(week.dropped, kMax);
    EXPECT_EQ(week.Gained(MeterSource::Front), kMax);
    m.Dropped(10);
    m.Gained(MeterSource::Front, 10);
    EXPECT_EQ(m.AllTime().dropped, kMax);
    EXPECT_EQ(m.AllTime().Gained(MeterSource::Front), kMax);
    EXPECT_EQ(m.Today().dropped, kMax);
    ASSERT_TRUE(m.AllTime().ReturnRate().has_value());
    EXPECT_GT(*m.AllTime().ReturnRate(), 0.0);
}
