/*
 * Tests a date and time value that counts 100 ns ticks from the start of year 1 and carries a
 * kind, following .NET's DateTime. The first tests cover calendar fields and arithmetic, which do
 * not depend on a zone. The later ones turn values into text and back, where the UTC offset comes
 * from the process's TZ setting, so a guard object sets it for a scope. The clock override is
 * shared state too and has to be cleared by the test that sets it.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Runs a test body under a fixed TZ and restores the previous zone after.
class ZoneGuard {
public:
    // The old value is copied before setenv, since the pointer from getenv may stop being valid
    // once the variable changes.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        setenv("TZ", zone, 1);
        // The C library reads TZ again here; without the call, local time conversions could go on
        // using the previous zone.
        tzset();
    }
    // A variable that was unset must be removed again, because an empty TZ is a setting of its
    // own. The last tzset makes the restored zone take effect for the tests that follow.
    ~ZoneGuard() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> saved_;
};

// Builds each date from its fields and reads every field back. The tick counts are fixed numbers,
// so a mistake shared by both directions still shows up. For example, 1970-01-01 lies 719162 days
// after 0001-01-01, and at 864000000000 ticks a day that is 621355968000000000.
TEST(DateTimeTest, CalendarComponentsMatchDotNetTicks) {
    struct Case {
        int y, M, d, h, m, s, ms;
        int64_t ticks;  // as .NET's new DateTime(...).Ticks
        DayOfWeek dow;
        int dayOfYear;
    };
    // The rows sit on leap year edges and on both ends of the range. Day 60 is 29 February in
    // 2000, a leap year because 400 divides it, but 1 March in 1900, which is not. For the same
    // reason the last day of 2024 is number 366 and that of 2023 is 365.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0, DayOfWeek::Monday, 1},
        {1970, 1, 1, 0, 0, 0, 0, 621355968000000000, DayOfWeek::Thursday, 1},
        {2000, 1, 1, 0, 0, 0, 0, 630822816000000000, DayOfWeek::Saturday, 1},
        {2000, 2, 29, 13, 14, 15, 16, 630874268550160000, DayOfWeek::Tuesday, 60},
        {1900, 3, 1, 0, 0, 0, 0, 599317056000000000, DayOfWeek::Thursday, 60},
        {2023, 12, 31, 23, 59, 59, 999, 638396639999990000, DayOfWeek::Sunday, 365},
        {2024, 12, 31, 0, 0, 0, 0, 638712000000000000, DayOfWeek::Tuesday, 366},
        {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000, DayOfWeek::Friday, 365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.M << "-" << c.d);
        const DateTime t = DateTime::FromLocal(c.y, c.M, c.d, c.h, c.m, c.s, c.ms);
        EXPECT_EQ(t.Ticks(), c.ticks);
        EXPECT_EQ(t.Kind(), DateTimeKind::Local);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.M);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.m);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.Millisecond(), c.ms);
        EXPECT_EQ(t.DayOfWeek(), c.dow);
        EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
        // Date must drop the time of day and leave midnight of the same day.
        EXPECT_EQ(t.Date(), DateTime::FromLocal(c.y, c.M, c.d));
    }
}

TEST(DateTimeTest, InvalidComponentsGiveMinValue) {
    struct Case {
        int y, M, d, h, m, s, ms;
    };
    // Each row has one field out of range: a missing 29 February, month 13, 31 April, the years
    // just outside 1 to 9999, and then hour 24, minute 60, second 60 and millisecond 1000.
    const Case cases[] = {{2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
                          {2024, 13, 1, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
                          {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
                          {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0},
                          {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}};
    for (const Case& c : cases) {
        EXPECT_FALSE(DateTime::IsValid(c.y, c.M, c.d, c.h, c.m, c.s, c.ms));
        // Bad fields give the minimum value, not a date carried into the next month, so a caller
        // that must tell the two apart has to ask IsValid.
        EXPECT_EQ(DateTime::FromLocal(c.y, c.M, c.d, c.h, c.m, c.s, c.ms), DateTime::MinValue());
    }
    EXPECT_TRUE(DateTime::IsValid(2000, 2, 29));
}

TEST(DateTimeTest, ArithmeticCarriesAcrossFieldsAndSaturates) {
    // Thirty seconds before a new year, so that a small step has to carry through every field at
    // once.
    const DateTime t = DateTime::FromLocal(2023, 12, 31, 23, 59, 30);
    EXPECT_EQ(t.AddSeconds(45), DateTime::FromLocal(2024, 1, 1, 0, 0, 15));
    // 60 * 24 * 365 minutes are 365 days, the length of 2023, so the result is the same day and
    // time one year earlier.
    EXPECT_EQ(t.AddMinutes(-60 * 24 * 365), DateTime::FromLocal(2022, 12, 31, 23, 59, 30));
    EXPECT_EQ(t.AddHours(1.5), DateTime::FromLocal(2024, 1, 1, 1, 29, 30));
    EXPECT_EQ(DateTime::FromLocal(2024, 2, 28).AddDays(1).Day(), 29);
    EXPECT_EQ(DateTime::FromLocal(2023, 2, 28).AddDays(1).Month(), 3);
    EXPECT_EQ(t.AddSeconds(0.25).Millisecond(), 250);
    EXPECT_EQ(t.AddTicks(1).Ticks(), t.Ticks() + 1);
    // One millisecond is 10000 ticks, so the half survives as 5000 ticks although Millisecond
    // could not show it.
    EXPECT_EQ(t.AddMilliseconds(1.5).Ticks(), t.Ticks() + 15000);

    // From 23:59:30 there are 30 s to midnight, a full day of 1 January and 6 hours of the 2nd: 30
    // + 86400 + 21600 = 108030 s.
    const DateTime::TimeSpan span = DateTime::FromLocal(2024, 1, 2, 6) - t;
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 30.0 + 6 * 3600 + 24 * 3600);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), span.TotalSeconds() / 60);
    EXPECT_DOUBLE_EQ(span.TotalHours(), span.TotalSeconds() / 3600);
    EXPECT_DOUBLE_EQ(span.TotalDays(), span.TotalSeconds() / 86400);
    EXPECT_LT((t - DateTime::FromLocal(2024, 1, 1)).TotalSeconds(), 0);
    EXPECT_EQ(t + span, DateTime::FromLocal(2024, 1, 2, 6));
    EXPECT_EQ(t.AddSeconds(15 * 60) - DateTime::TimeSpan::FromSeconds(15 * 60), t);

    // Leaving the range stops at the nearest end. The INT64_MAX and INT64_MIN rows would overflow
    // if the sum were formed before the check, and 1e300 days does not fit an integer at all, so
    // it has to be limited while still a double.
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    EXPECT_EQ(t.AddTicks(INT64_MAX), DateTime::MaxValue());
    EXPECT_EQ(t.AddTicks(INT64_MIN), DateTime::MinValue());
    EXPECT_EQ(t.AddDays(1e300), DateTime::MaxValue());
    // Arithmetic keeps the kind, which later decides whether the text gets an offset.
    EXPECT_EQ(t.AddDays(1.0).Kind(), DateTimeKind::Local);

    EXPECT_LT(t, t.AddTicks(1));
    EXPECT_GT(t, DateTime::MinValue());
    // Equality looks at ticks alone: a Local and an Unspecified value with the same ticks are
    // equal. Tests that care about the kind have to compare it separately.
    EXPECT_EQ(DateTime(t.Ticks(), DateTimeKind::Unspecified), t);
}

struct FormatCase {
    const char* zone;
    DateTime value;
    const char* text;
};

TEST(DateTimeTest, RoundTripStringCarriesTheZoneOffsetAtThatTime) {
    const DateTime frac = DateTime::FromLocal(2024, 3, 5, 6, 7, 8).AddTicks(1234567);
    // The offset is the one in force at the value's own date, not today's: New York gives -05:00
    // in January and -04:00 in July, and Sydney has its larger offset in January. The fraction
    // goes down to one tick and drops trailing zeros, so 500 ms is ".5", 1000 ticks are ".0001",
    // and a whole second has no fraction or point.
    const FormatCase cases[] = {
        {"UTC", frac, "2024-03-05T06:07:08.1234567+00:00"},
        {"Asia/Shanghai", frac, "2024-03-05T06:07:08.1234567+08:00"},
        {"Asia/Kolkata", DateTime::FromLocal(2024, 3, 5, 6, 7, 8, 500),
         "2024-03-05T06:07:08.5+05:30"},
        {"America/New_York", DateTime::FromLocal(2024, 1, 15, 12), "2024-01-15T12:00:00-05:00"},
        {"America/New_York", DateTime::FromLocal(2024, 7, 15, 12, 0, 0, 100),
         "2024-07-15T12:00:00.1-04:00"},
        {"America/St_Johns", DateTime::FromLocal(2024, 1, 15), "2024-01-15T00:00:00-03:30"},
        {"America/St_Johns", DateTime::FromLocal(2024, 7, 15), "2024-07-15T00:00:00-02:30"},
        {"Australia/Sydney", DateTime::FromLocal(2024, 1, 15), "2024-01-15T00:00:00+11:00"},
        {"Australia/Sydney", DateTime::FromLocal(2024, 7, 15), "2024-07-15T00:00:00+10:00"},
        {"UTC", DateTime::FromLocal(2024, 1, 1).AddTicks(1), "2024-01-01T00:00:00.0000001+00:00"},
        {"UTC", DateTime::FromLocal(2024, 1, 1).AddTicks(1000), "2024-01-01T00:00:00.0001+00:00"},
        // Unspecified values, and the minimum date in any kind, have no offset.
        {"Asia/Shanghai", DateTime(frac.Ticks()), "2024-03-05T06:07:08.1234567"},
        {"Asia/Shanghai", DateTime::MinValue(), "0001-01-01T00:00:00"},
        {"Asia/Shanghai", DateTime(0, DateTimeKind::Local), "0001-01-01T00:00:00"},
        {"UTC", DateTime::MaxValue(), "9999-12-31T23:59:59.9999999"},
    };
    for (const FormatCase& c : cases) {
        // The table was built before this zone was set, so the fields in each value are
        // independent of it and only the formatting below sees the zone.
        ZoneGuard zone(c.zone);
        EXPECT_EQ(c.value.ToRoundTripString(), c.text) << c.zone;
    }
}

TEST(DateTimeTest, DaylightSavingGapAndOverlapUseStandardOffset) {
    // The first two checks take times with no single right offset and expect standard time, -5 h.
    // The rest are the nearest clear times on either side: 01:59:59 and 03:00 around the spring
    // jump, 00:59 and 02:00 around the repeated hour.
    ZoneGuard zone("America/New_York");
    // 02:30 does not exist on 2024-03-10; 01:30 happens twice on 2024-11-03.
    EXPECT_EQ(DateTime::UtcOffsetSeconds(DateTime::FromLocal(2024, 3, 10, 2, 30)), -5 * 3600);
    EXPECT_EQ(DateTime::UtcOffsetSeconds(DateTime::FromLocal(2024, 11, 3, 1, 30)), -5 * 3600);
    EXPECT_EQ(DateTime::UtcOffsetSeconds(DateTime::FromLocal(2024, 3, 10, 1, 59, 59)), -5 * 3600);
    EXPECT_EQ(DateTime::UtcOffsetSeconds(DateTime::FromLocal(2024, 3, 10, 3, 0)), -4 * 3600);
    EXPECT_EQ(DateTime::UtcOffsetSeconds(DateTime::FromLocal(2024, 11, 3, 0, 59)), -4 * 3600);
    EXPECT_EQ(DateTime::UtcOffsetSeconds(DateTime::FromLocal(2024, 11, 3, 2, 0)), -5 * 3600);
}

TEST(DateTimeTest, ParseReadsBackWhatWasWrittenInEveryZone) {
    // The November value lies before the hour that New York repeats, so its text names one
    // instant. The 2038 value is, in UTC, one second past what a signed 32-bit count of seconds
    // since 1970 can hold. The minimum date is written without an offset and must come back
    // unshifted in each zone.
    const std::vector<DateTime> values = {
        DateTime::FromLocal(2024, 3, 5, 6, 7, 8).AddTicks(1234567),
        DateTime::FromLocal(2024, 7, 1, 23, 59, 59, 999),
        DateTime::FromLocal(2024, 11, 3, 0, 30),
        DateTime::FromLocal(1999, 12, 31, 12),
        DateTime::FromLocal(2038, 1, 19, 3, 14, 8),
        DateTime::MinValue(),
    };
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York", "Asia/Kolkata"}) {
        ZoneGuard guard(zone);
        for (const DateTime& v : values) {
            const std::string text = v.ToRoundTripString();
            const Result<DateTime> back = DateTime::Parse(text);
            ASSERT_TRUE(back.ok()) << zone << " " << text << ": " << back.error().message;
            EXPECT_EQ(back.value().Ticks(), v.Ticks()) << zone << " " << text;
            EXPECT_EQ(back.value().Kind(), DateTimeKind::Local);
            // Writing the parsed value again catches a wrong kind or offset that equal ticks alone
            // would hide.
            EXPECT_EQ(back.value().ToRoundTripString(), text);
        }
    }
}

TEST(DateTimeTest, ParseConvertsOffsetsToLocalTime) {
    struct Case {
        const char* zone;
        const char* text;
        DateTime local;
    };
    // The text's offset is taken off to reach UTC and the local one is added. Midnight at -05:00
    // is 05:00 UTC and thus 13:00 in Shanghai. Midnight at +05:30 is 18:30 UTC the day before, so
    // New York reads 13:30 on 31 December. Near the upper end, 23:00 UTC plus 8 hours would fall
    // in year 10000 and is held at the maximum.
    const Case cases[] = {
        {"Asia/Shanghai", "2024-01-01T00:00:00Z", DateTime::FromLocal(2024, 1, 1, 8)},
        {"Asia/Shanghai", "2024-01-01T00:00:00-05:00", DateTime::FromLocal(2024, 1, 1, 13)},
        {"Asia/Shanghai", "2024-01-01T08:00:00+08:00", DateTime::FromLocal(2024, 1, 1, 8)},
        {"America/New_York", "2024-07-01T12:00:00+00:00", DateTime::FromLocal(2024, 7, 1, 8)},
        {"America/New_York", "2024-01-01T12:00:00+00:00", DateTime::FromLocal(2024, 1, 1, 7)},
        {"America/New_York", "2024-01-01T00:00:00.5+05:30",
         DateTime::FromLocal(2023, 12, 31, 13, 30, 0, 500)},
        // The second 01:30 of the day the clocks go back.
        {"America/New_York", "2024-11-03T06:30:00Z", DateTime::FromLocal(2024, 11, 3, 1, 30)},
        {"UTC", "2024-02-29 10:11:12", DateTime::FromLocal(2024, 2, 29, 10, 11, 12)},
        {"UTC", "2024-02-29T10:11:12.1", DateTime::FromLocal(2024, 2, 29, 10, 11, 12, 100)},
        {"UTC", "2024-02-29T10:11:12.0000001",
         DateTime::FromLocal(2024, 2, 29, 10, 11, 12).AddTicks(1)},
        // Converted before the minimum date: clamped, not wrapped.
        {"UTC", "0001-01-01T00:00:00+08:00", DateTime::MinValue()},
        {"Asia/Shanghai", "9999-12-31T23:00:00Z", DateTime::MaxValue()},
    };
    for (const Case& c : cases) {
        ZoneGuard zone(c.zone);
        const Result<DateTime> parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message;
        EXPECT_EQ(parsed.value().Ticks(), c.local.Ticks())
            << c.zone << " " << c.text << " gave " << parsed.value().ToRoundTripString();
    }
}

TEST(DateTimeTest, ParseRejectsMalformedText) {
    // Most rows spoil a valid text in one place. Fields must have their full width, a point needs
    // one to seven digits after it, and an offset needs hours and minutes with a colon. Characters
    // before or after the text are refused as well, including a space or a newline. "-024" has the
    // right width but would pass a number reader that accepts a sign.
    const char* bad[] = {
        "",
        "garbage",
        "2024-01-01",
        "2024-01-01T00:00",
        "2024-1-01T00:00:00",
        "24-01-01T00:00:00",
        "2024/01/01T00:00:00",
        "2024-02-30T00:00:00",
        "2023-02-29T00:00:00",
        "0000-01-01T00:00:00",
        "2024-13-01T00:00:00",
        "2024-01-01T24:00:00",
        "2024-01-01T00:60:00",
        "2024-01-01T00:00:60",
        "2024-01-01X00:00:00",
        "2024-01-01T00:00:00.",
        "2024-01-01T00:00:00.12345678",
        "2024-01-01T00:00:00.1a",
        "2024-01-01T00:00:00+5:00",
        "2024-01-01T00:00:00+05",
        "2024-01-01T00:00:00+0500",
        "2024-01-01T00:00:00+15:00",
        "2024-01-01T00:00:00+05:60",
        "2024-01-01T00:00:00Zjunk",
        "2024-01-01T00:00:00+05:00 ",
        " 2024-01-01T00:00:00",
        "2024-01-01T00:00:00\n",
        "-024-01-01T00:00:00",
    };
    for (const char* text : bad) {
        const Result<DateTime> parsed = DateTime::Parse(text);
        // The streamed part runs only when the check fails, that is when parsing succeeded, so
        // value() is not called on an error.
        EXPECT_FALSE(parsed.ok()) << '"' << text << "\" gave "
                                  << parsed.value().ToRoundTripString();
        if (!parsed.ok()) {
            EXPECT_FALSE(parsed.error().message.empty());
        }
    }
}

TEST(DateTimeTest, NowFollowsTheOverrideAndTheLocalZone) {
    const DateTime fixed = DateTime::FromLocal(2024, 5, 6, 7, 8, 9);
    // The lambda holds a reference to `fixed` and the override outlives this statement, so it has
    // to be cleared before the test returns.
    DateTime::SetNowOverride([&] { return fixed; });
    EXPECT_EQ(DateTime::Now(), fixed);
    // The system clock stays reachable under an override, for one that shifts it.
    EXPECT_GT(DateTime::SystemNow(), DateTime::FromLocal(2026, 1, 1));
    // An empty function removes the override; from here Now reads the real clock again.
    DateTime::SetNowOverride({});

    ZoneGuard zone("Asia/Shanghai");
    const int64_t unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    const DateTime now = DateTime::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_NE(now, fixed);
    // Both sides are whole seconds since 1970. The tolerance covers the time between the two clock
    // readings but is far smaller than an hour, so a zone mistake still fails.
    EXPECT_NEAR(double(now.ToUnixTimeTicks() / DateTime::kTicksPerSecond), double(unixSeconds),
                60.0);
    // Shanghai is eight hours ahead of the instant.
    const DateTime epochLocal = DateTime::FromUnixTimeTicks(0);
    // Tick 0 of Unix time is midnight UTC, which reads 08:00 in Shanghai, and converting back must
    // remove those eight hours.
    EXPECT_EQ(epochLocal, DateTime::FromLocal(1970, 1, 1, 8));
    EXPECT_EQ(epochLocal.ToUnixTimeTicks(), 0);
}

}  // namespace
}  // namespace engine
