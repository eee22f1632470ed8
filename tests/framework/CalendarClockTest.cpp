#include <sqlite3.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/core/QuotedValue.h"

#include "engine/core/DateTime.h"
#include "framework/CalendarClock.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

namespace {

using arcade::CalendarClock;
using engine::DateTime;

constexpr const char* kNow = "Qm_DailyInfoDateTime_Now";
constexpr const char* kDay = "Qm_DailyInfoDateTime_Day";
constexpr const char* kOwed = "Qm_DailyInfoUnpaid_Day";

class CalendarClockTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        now = DateTime::FromLocal(2024, 5, 1, 12, 0, 0);
        DateTime::SetNowOverride([this] { return now; });
    }
    // Whether a copy of `key`'s value, with its type, is kept aside.
    bool KeptAside(const std::string& key) {
        for (const std::string& aside : Store().KeysWithPrefix(key + ".unreadable"))
            if (Store().SameValue(aside, key))
                return true;
        return false;
    }
    DateTime now;
};

TEST_F(CalendarClockTest, AFirstUseStoresTodayAndANewDayBeginsAtMidnight) {
    CalendarClock info;
    EXPECT_EQ(Store().GetString(kNow), "2024-05-01");
    EXPECT_FALSE(Store().HasKey(kDay)) << "absent means 0";
    EXPECT_EQ(info.GetDay(), 0);
    EXPECT_FALSE(info.IsDaily());

    now = DateTime::FromLocal(2024, 5, 1, 23, 59, 59);
    EXPECT_FALSE(info.IsDaily());
    now = DateTime::FromLocal(2024, 5, 2, 0, 0, 1);
    EXPECT_TRUE(info.IsDaily());
}

TEST_F(CalendarClockTest, AStoredDateIsReadBackAndSigningCountsAndRedatesIt) {
    EXPECT_TRUE(Store().SetString(kNow, "2024-05-01"));
    EXPECT_TRUE(Store().SetInt(kDay, 3));
    now = DateTime::FromLocal(2024, 5, 2, 0, 0, 1);
    CalendarClock info;
    EXPECT_TRUE(info.IsDaily());
    info.Daily();
    EXPECT_EQ(Store().GetInt(kDay), 4);
    EXPECT_EQ(Store().GetString(kNow), "2024-05-02");
    EXPECT_FALSE(info.IsDaily());
}

TEST_F(CalendarClockTest, AFinishedCycleStartsAgainOnTheNextDayOnly) {
    EXPECT_TRUE(Store().SetString(kNow, "2024-05-01"));
    EXPECT_TRUE(Store().SetInt(kDay, 14));
    CalendarClock info;
    EXPECT_FALSE(info.IsDaily());
    EXPECT_EQ(info.GetDay(), 14);
    now = now.AddDays(1);
    EXPECT_TRUE(info.IsDaily());
    EXPECT_EQ(info.GetDay(), 0);
}

TEST_F(CalendarClockTest, TheTestShiftMovesToday) {
    CalendarClock info;
    // The shift moves today's midnight, so whole days count.
    info.SetTestHours(23);
    EXPECT_FALSE(info.IsDaily());
    info.SetTestHours(24);
    EXPECT_TRUE(info.IsDaily());
}

// The clock set back after a sign looks the same as a sign made with the
// clock ahead (see ASignDatedAfterTodayCountsAsTodaysAndIsLogged).
TEST_F(CalendarClockTest, AClockSetBackGivesNoSecondSign) {
    for (int days : {-1, -30}) {
        EXPECT_TRUE(Store().SetString(kNow, "2024-05-01"));
        EXPECT_TRUE(Store().SetInt(kDay, 2));
        now = DateTime::FromLocal(2024, 5, 1, 12, 0, 0).AddDays(days);
        CalendarClock info;
        EXPECT_FALSE(info.IsDaily()) << days;
        EXPECT_EQ(info.GetDay(), 2);
    }
}

struct BadDate {
    const char* stored;
};

class CalendarClockBadDateTest : public CalendarClockTest,
                                 public ::testing::WithParamInterface<BadDate> {};

TEST_P(CalendarClockBadDateTest, IsSetAsideLoggedAndAllowsASign) {
    EXPECT_TRUE(Store().SetString(kNow, GetParam().stored));
    EXPECT_TRUE(Store().SetInt(kDay, 5));
    CalendarClock info;
    EXPECT_TRUE(Logged("not a date", engine::LogLevel::Warning) ||
                Logged("no such date", engine::LogLevel::Warning));
    EXPECT_EQ(Store().GetString(std::string(kNow) + ".unreadable"), GetParam().stored);
    EXPECT_EQ(Store().GetString(kNow), GetParam().stored) << "left until the next sign";
    EXPECT_TRUE(info.IsDaily());
    EXPECT_EQ(info.GetDay(), 5) << "the count stands";
    info.Daily();
    EXPECT_EQ(Store().GetString(kNow), "2024-05-01");
    EXPECT_FALSE(info.IsDaily());
}

INSTANTIATE_TEST_SUITE_P(Stored, CalendarClockBadDateTest,
                         ::testing::Values(BadDate{"yesterday"}, BadDate{""}, BadDate{"2024-13-01"},
                                           BadDate{"2024-02-30"}, BadDate{"2024-05-01T10:00:00"},
                                           BadDate{"2O24-05-01"}));

// A date stored as a number is kept aside as that number, and logged as
// it; a date of megabytes is logged cut to a readable length.
TEST_F(CalendarClockTest, ADateThatIsNoTextIsKeptAsideAndLoggedAsStored) {
    EXPECT_TRUE(Store().SetInt(kNow, 20240501));
    {
        CalendarClock info;
        EXPECT_TRUE(info.IsDaily());
    }
    EXPECT_EQ(Store().GetInt(std::string(kNow) + ".unreadable"), 20240501);
    EXPECT_TRUE(Store().SameValue(kNow, std::string(kNow) + ".unreadable"));
    EXPECT_TRUE(
        Logged(std::string(kNow) + " holds 20240501: not a date", engine::LogLevel::Warning));

    logs.clear();
    const std::string huge(10 * 1024 * 1024, '7');
    EXPECT_TRUE(Store().SetString(kNow, huge));
    CalendarClock info;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_LT(logs[0].text.size(), 400u);
    EXPECT_NE(logs[0].text.find("(cut from 10485760 bytes)"), std::string::npos);
    EXPECT_EQ(Store().GetString(std::string(kNow) + ".unreadable.2"), huge)
        << "beside the number kept first";
}

TEST_F(CalendarClockTest, ACountOutsideTheCycleIsReadAsItsNearestEndAndSetAside) {
    struct Case {
        int stored;
        int read;
    };
    for (const Case c : {Case{99, 14}, Case{15, 14}, Case{-3, 0}}) {
        EXPECT_TRUE(Store().SetString(kNow, "2024-05-01"));
        EXPECT_TRUE(Store().SetInt(kDay, c.stored));
        CalendarClock info;
        EXPECT_EQ(info.GetDay(), c.read) << c.stored;
        EXPECT_TRUE(KeptAside(kDay)) << c.stored;
        EXPECT_FALSE(info.IsDaily()) << "signed today already: no sign";
    }
    EXPECT_TRUE(Logged("a count outside 0..14", engine::LogLevel::Warning));
    EXPECT_TRUE(Logged(std::string(kDay) + " holds -3:", engine::LogLevel::Warning));
    EXPECT_TRUE(
        Logged("kept under " + std::string(kDay) + ".unreadable.3", engine::LogLevel::Warning))
        << "an earlier copy is never overwritten";
}

TEST_F(CalendarClockTest, OnlyTheSlotOfTheLatestSignIsOwed) {
    CalendarClock info;
    EXPECT_EQ(info.OwedDay(), 0);
    info.SetOwed(1);
    EXPECT_EQ(info.OwedDay(), 0) << "a sign cut off before its count was stored";
    info.Daily();
    EXPECT_EQ(info.OwedDay(), 1);
    EXPECT_EQ(CalendarClock().OwedDay(), 1) << "kept in the store";
    info.ClearOwed();
    EXPECT_FALSE(Store().HasKey(kOwed));
    EXPECT_TRUE(Store().SetInt(kOwed, 9));
    EXPECT_EQ(info.OwedDay(), 0);
    EXPECT_TRUE(Logged("not the slot last signed", engine::LogLevel::Warning));
}

// Each sign ends with slot 14 once per cycle; the next new day starts the
// count at 0, and the reward of slot 14 is still owed until it is paid.
TEST_F(CalendarClockTest, SlotFourteenStaysOwedAcrossTheStartOfANewCycle) {
    EXPECT_TRUE(Store().SetString(kNow, "2024-04-30"));
    EXPECT_TRUE(Store().SetInt(kDay, 13));
    CalendarClock info;
    ASSERT_TRUE(info.IsDaily());
    info.SetOwed(14);
    info.Daily();
    for (int later : {1, 2, 3}) {
        now = DateTime::FromLocal(2024, 5, 1, 12, 0, 0).AddDays(later);
        info.IsDaily();
        EXPECT_EQ(info.GetDay(), 0) << later;
        EXPECT_EQ(info.OwedDay(), 14) << later;
        EXPECT_EQ(CalendarClock().OwedDay(), 14) << later << ": as a restarted game reads it";
    }
    EXPECT_FALSE(Logged("not the slot last signed", engine::LogLevel::Warning));
    info.ClearOwed();
    EXPECT_EQ(info.OwedDay(), 0);

    // Slot 1 signed in the new cycle makes an old record of slot 14 stale.
    info.SetOwed(1);
    info.Daily();
    EXPECT_TRUE(Store().SetInt(kOwed, 14));
    EXPECT_EQ(info.OwedDay(), 0);
    EXPECT_TRUE(Logged(std::string(kOwed) + " holds slot 14, not the slot last signed (1)",
                       engine::LogLevel::Warning));
}

// --clock-offset 240 and back: the sign stored is dated ten days ahead.
TEST_F(CalendarClockTest, ASignDatedAfterTodayCountsAsTodaysAndIsLogged) {
    EXPECT_TRUE(Store().SetString(kNow, "2024-05-11"));
    EXPECT_TRUE(Store().SetInt(kDay, 4));
    CalendarClock info;
    EXPECT_FALSE(info.IsDaily()) << "signed with the clock ahead: no second sign today";
    EXPECT_TRUE(Logged(std::string(kNow) + " holds 2024-05-11, after today (2024-05-01)",
                       engine::LogLevel::Warning));
    EXPECT_EQ(Store().GetString(kNow), "2024-05-01");
    EXPECT_EQ(info.GetDay(), 4) << "the count stands";
    for (int hours : {24, 48}) {
        now = DateTime::FromLocal(2024, 5, 1, 12, 0, 0).AddHours(hours);
        EXPECT_TRUE(info.IsDaily()) << hours;
    }
    EXPECT_TRUE(CalendarClock().IsDaily()) << "as a restarted game reads it";
}

// Values no typed Get can read: other code, an old build or a damaged disk
// wrote them. Raw ones go through SQLite, so the store lives in a file.
class CalendarClockStoredTypeTest : public CalendarClockTest {
protected:
    void SetUp() override {
        CalendarClockTest::SetUp();
        auto opened = engine::KeyValueStore::Open(folder.Path("prefs.db"));
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        engine::Storage::InstallPrefs(std::move(opened).value());
    }
    void TearDown() override {
        engine::Storage::Reset();
        CalendarClockTest::TearDown();
    }
    // Replaces the value of an int key with `sql`, keeping the store's type.
    void StoreRawInt(const char* key, const std::string& sql) {
        ASSERT_TRUE(Store().SetInt(key, 0).ok());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.Path("prefs.db").c_str(), &db), SQLITE_OK);
        const std::string update =
            "UPDATE kv SET value = " + sql + " WHERE key = '" + std::string(key) + "'";
        EXPECT_EQ(sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Stores `value` under `key` as text, a float, or a raw int value.
    void StoreValue(const char* key, const std::string& kind, const std::string& value) {
        if (kind == "text")
            ASSERT_TRUE(Store().SetString(key, value).ok());
        else if (kind == "float")
            ASSERT_TRUE(Store().SetFloat(key, std::stof(value)).ok());
        else
            StoreRawInt(key, value);
    }
    TempFolder folder;
};

struct StoredValue {
    const char* kind;  // "text", "float", or "raw" (the SQL of an int key's value)
    const char* value;
    const char* logged;
};

constexpr StoredValue kNotInts[] = {
    {"text", "10", "\"10\""},
    {"text", "", "\"\""},
    {"float", "2.5", "2.5"},
    {"raw", "NULL", "NULL"},
    {"raw", "4611686018427387904", "4611686018427387904"},
    {"raw", "-1099511627776", "-1099511627776"},
    {"raw", "X'0A0B'", "\"\\x0A\\x0B\""},
};

TEST_F(CalendarClockStoredTypeTest, ACountThatIsNoIntIsKeptAsideLoggedAndReadAsZero) {
    for (const StoredValue& v : kNotInts) {
        logs.clear();
        EXPECT_TRUE(Store().SetString(kNow, "2024-04-30"));
        StoreValue(kDay, v.kind, v.value);
        CalendarClock info;
        EXPECT_EQ(info.GetDay(), 0) << v.value;
        EXPECT_TRUE(Logged(
            std::string(kDay) + " holds " + v.logged + ": not a count of signed slots; read as 0",
            engine::LogLevel::Warning))
            << v.value;
        EXPECT_EQ(info.GetDay(), 0);
        EXPECT_EQ(logs.size(), 1u) << v.value << ": logged once, not at every read";
        EXPECT_TRUE(KeptAside(kDay)) << v.value << ": with its stored type";
        EXPECT_TRUE(info.IsDaily());
        info.Daily();
        EXPECT_EQ(Store().GetInt(kDay), 1) << "a sign stores a count again";
    }
    EXPECT_EQ(Store().KeysWithPrefix(std::string(kDay) + ".unreadable").size(),
              std::size(kNotInts));
}

TEST_F(CalendarClockStoredTypeTest, AnOwedRecordThatIsNoSlotIsLoggedAsStoredAndKeptAside) {
    EXPECT_TRUE(Store().SetString(kNow, "2024-05-01"));
    EXPECT_TRUE(Store().SetInt(kDay, 1));
    CalendarClock info;
    const std::string longText(200, '7');
    for (const StoredValue& v : {StoredValue{"text", "1", "\"1\""},
                                 StoredValue{"raw", "4611686018427387904", "4611686018427387904"},
                                 StoredValue{"text", longText.c_str(), ""}}) {
        StoreValue(kOwed, v.kind, v.value);
        EXPECT_EQ(info.OwedDay(), 0) << v.value;
        EXPECT_TRUE(KeptAside(kOwed)) << v.value;
        const std::string shown = *v.logged ? v.logged : engine::QuoteValue(longText);
        EXPECT_TRUE(Logged(std::string(kOwed) + " holds " + shown + ": not a slot number",
                           engine::LogLevel::Warning))
            << v.value;
    }
    EXPECT_FALSE(Logged("slot 0", engine::LogLevel::Warning));
    EXPECT_EQ(Store().KeysWithPrefix(std::string(kOwed) + ".unreadable").size(), 3u);
}

}  // namespace

namespace {

// The countdown's moment is the one at which the day rule turns: not yet a
// second before it, and at it, whatever the test shift.
TEST_F(CalendarClockTest, TheNextSignIsAtTheMomentTheDayRuleTurns) {
    for (int hours : {0, 5, 23, 30, -24}) {
        EXPECT_TRUE(Store().SetString(kNow, "2024-05-01"));
        EXPECT_TRUE(Store().SetInt(kDay, 3));
        now = DateTime::FromLocal(2024, 5, 1, 12, 0, 0);
        CalendarClock info;
        info.SetTestHours(hours);
        const DateTime at = info.NextSignAt();
        EXPECT_EQ(at, at.Date()) << hours << ": a midnight";
        now = at.AddSeconds(-1);
        EXPECT_FALSE(CalendarClock::SignDue(CalendarClock::kTag, hours)) << hours;
        EXPECT_FALSE(info.IsDaily()) << hours;
        now = at;
        EXPECT_TRUE(CalendarClock::SignDue(CalendarClock::kTag, hours)) << hours;
        EXPECT_TRUE(info.IsDaily()) << hours;
    }
}

}  // namespace
