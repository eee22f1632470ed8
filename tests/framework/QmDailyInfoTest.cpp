#include <string>

#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "framework/Qm_DailyInfo.h"
#include "support/GameFixture.h"

namespace {

using engine::DateTime;
using Zorl::Qm_DailyInfo;

// Tests write these keys directly before constructing the class, so the spelling must match the
// class's own or the seeded values go unseen.
constexpr const char* kNow = "Qm_DailyInfoDateTime_Now";
constexpr const char* kDay = "Qm_DailyInfoDateTime_Day";
constexpr const char* kOwed = "Qm_DailyInfoUnpaid_Day";

class QmDailyInfoTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        now = DateTime::FromLocal(2024, 5, 1, 12, 0, 0);
        // The lambda reads the member at each call, so assigning to now moves the clock for
        // objects that already exist.
        DateTime::SetNowOverride([this] { return now; });
    }
    DateTime now;
};

TEST_F(QmDailyInfoTest, AFirstUseStoresTodayAndANewDayBeginsAtMidnight) {
    Qm_DailyInfo info;
    EXPECT_EQ(Store().GetString(kNow), "2024-05-01");
    EXPECT_FALSE(Store().HasKey(kDay)) << "absent means 0";
    EXPECT_EQ(info.GetDay(), 0);
    EXPECT_FALSE(info.IsDaily());

    // Dates are compared, not elapsed hours: one second before midnight is still the same day, and
    // 00:00:01 opens a new one barely twelve hours after first use.
    now = DateTime::FromLocal(2024, 5, 1, 23, 59, 59);
    EXPECT_FALSE(info.IsDaily());
    now = DateTime::FromLocal(2024, 5, 2, 0, 0, 1);
    EXPECT_TRUE(info.IsDaily());
}

TEST_F(QmDailyInfoTest, AStoredDateIsReadBackAndSigningCountsAndRedatesIt) {
    Store().SetString(kNow, "2024-05-01");
    Store().SetInt(kDay, 3);
    now = DateTime::FromLocal(2024, 5, 2, 0, 0, 1);
    Qm_DailyInfo info;
    EXPECT_TRUE(info.IsDaily());
    info.Daily();
    EXPECT_EQ(Store().GetInt(kDay), 4);
    EXPECT_EQ(Store().GetString(kNow), "2024-05-02");
    EXPECT_FALSE(info.IsDaily());
}

TEST_F(QmDailyInfoTest, AFinishedCycleStartsAgainOnTheNextDayOnly) {
    Store().SetString(kNow, "2024-05-01");
    // 14 is the last count of a cycle. It stays readable for the rest of its day and reads as 0
    // only once the date moves on.
    Store().SetInt(kDay, 14);
    Qm_DailyInfo info;
    EXPECT_FALSE(info.IsDaily());
    EXPECT_EQ(info.GetDay(), 14);
    now = now.AddDays(1);
    EXPECT_TRUE(info.IsDaily());
    EXPECT_EQ(info.GetDay(), 0);
}

TEST_F(QmDailyInfoTest, TheTestShiftMovesToday) {
    Qm_DailyInfo info;
    // The shift moves today's midnight, so whole days count.
    info.SetTestHours(23);
    EXPECT_FALSE(info.IsDaily());
    info.SetTestHours(24);
    EXPECT_TRUE(info.IsDaily());
}

TEST_F(QmDailyInfoTest, AClockSetBackGivesNoSecondSign) {
    Store().SetString(kNow, "2024-05-01");
    Store().SetInt(kDay, 2);
    Qm_DailyInfo info;
    // These give 30 April, 1 April and 1 May. A date that merely differs from the stored one is
    // not enough; it must be later.
    for (int days : {-1, -30, 0}) {
        now = DateTime::FromLocal(2024, 5, 1, 12, 0, 0).AddDays(days);
        EXPECT_FALSE(info.IsDaily()) << days;
    }
    EXPECT_EQ(info.GetDay(), 2);
}

struct BadDate {
    const char* stored;
};

class QmDailyInfoBadDateTest : public QmDailyInfoTest,
                               public ::testing::WithParamInterface<BadDate> {};

TEST_P(QmDailyInfoBadDateTest, IsSetAsideLoggedAndAllowsASign) {
    Store().SetString(kNow, GetParam().stored);
    Store().SetInt(kDay, 5);
    Qm_DailyInfo info;
    EXPECT_TRUE(Logged("not a date", engine::LogLevel::Warning) ||
                Logged("no such date", engine::LogLevel::Warning));
    // The raw text is copied to a side key before Daily overwrites the original, so it can still
    // be inspected.
    EXPECT_EQ(Store().GetString(std::string(kNow) + ".unreadable"), GetParam().stored);
    EXPECT_EQ(Store().GetString(kNow), GetParam().stored) << "left until the next sign";
    EXPECT_TRUE(info.IsDaily());
    EXPECT_EQ(info.GetDay(), 5) << "the count stands";
    info.Daily();
    EXPECT_EQ(Store().GetString(kNow), "2024-05-01");
    EXPECT_FALSE(info.IsDaily());
}

// Covers plain words, month 13, a day February lacks even in a leap year, a date with a time
// attached, and a letter O in place of a zero.
INSTANTIATE_TEST_SUITE_P(Stored, QmDailyInfoBadDateTest,
                         ::testing::Values(BadDate{"yesterday"}, BadDate{""}, BadDate{"2024-13-01"},
                                           BadDate{"2024-02-30"}, BadDate{"2024-05-01T10:00:00"},
                                           BadDate{"2O24-05-01"}));

// A date stored as a number is kept aside as that number, and logged as
// it; a date of megabytes is logged cut to a readable length.
TEST_F(QmDailyInfoTest, ADateThatIsNoTextIsKeptAsideAndLoggedAsStored) {
    Store().SetInt(kNow, 20240501);
    {
        Qm_DailyInfo info;
        EXPECT_TRUE(info.IsDaily());
    }
    EXPECT_EQ(Store().GetInt(std::string(kNow) + ".unreadable"), 20240501);
    EXPECT_TRUE(Store().SameValue(kNow, std::string(kNow) + ".unreadable"));
    EXPECT_TRUE(
        Logged(std::string(kNow) + " holds 20240501: not a date", engine::LogLevel::Warning));

    logs.clear();
    const std::string huge(10 * 1024 * 1024, '7');
    Store().SetString(kNow, huge);
    Qm_DailyInfo info;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_LT(logs[0].text.size(), 400u);
    EXPECT_NE(logs[0].text.find("(cut from 10485760 bytes)"), std::string::npos);
    EXPECT_EQ(Store().GetString(std::string(kNow) + ".unreadable"), huge);
}

TEST_F(QmDailyInfoTest, ACountOutsideTheCycleIsReadAsItsNearestEndAndSetAside) {
    struct Case {
        int stored;
        int read;
    };
    for (const Case c : {Case{99, 14}, Case{15, 14}, Case{-3, 0}}) {
        Store().SetString(kNow, "2024-05-01");
        Store().SetInt(kDay, c.stored);
        Qm_DailyInfo info;
        EXPECT_EQ(info.GetDay(), c.read) << c.stored;
        EXPECT_EQ(Store().GetInt(std::string(kDay) + ".unreadable"), c.stored);
        EXPECT_FALSE(info.IsDaily()) << "signed today already: no sign";
    }
    EXPECT_TRUE(Logged("a count outside 0..14", engine::LogLevel::Warning));
}

TEST_F(QmDailyInfoTest, OnlyTheSlotOfTheLatestSignIsOwed) {
    Qm_DailyInfo info;
    EXPECT_EQ(info.OwedDay(), 0);
    // The slot is stored before the sign. With the count still 0, slot 1 does not match and
    // nothing is owed; Daily makes the count 1 and the same stored slot becomes valid.
    info.SetOwed(1);
    EXPECT_EQ(info.OwedDay(), 0) << "a sign cut off before its count was stored";
    info.Daily();
    EXPECT_EQ(info.OwedDay(), 1);
    EXPECT_EQ(Qm_DailyInfo().OwedDay(), 1) << "kept in the store";
    info.ClearOwed();
    EXPECT_FALSE(Store().HasKey(kOwed));
    Store().SetInt(kOwed, 9);
    EXPECT_EQ(info.OwedDay(), 0);
    EXPECT_TRUE(Logged("not the slot last signed", engine::LogLevel::Warning));
}

}  // namespace
