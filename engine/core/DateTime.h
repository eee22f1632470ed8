#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

enum class DateTimeKind { Unspecified, Local };

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A wall-clock date and time counted in 100-ns ticks since 0001-01-01T00:00:00,
// the same scale as .NET's DateTime. Values are local times; the time zone is
// the C library's (TZ environment variable or the system zone), looked up
// again on every conversion so that a changed TZ takes effect at once.
// Arithmetic saturates at MinValue() and MaxValue() instead of overflowing.
class DateTime {
public:
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

    // A signed length of time in ticks.
    class TimeSpan {
    public:
        constexpr TimeSpan() = default;
        constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
        static TimeSpan FromSeconds(double seconds);

        constexpr int64_t Ticks() const { return ticks_; }
        double TotalMilliseconds() const { return double(ticks_) / kTicksPerMillisecond; }
        double TotalSeconds() const { return double(ticks_) / kTicksPerSecond; }
        double TotalMinutes() const { return double(ticks_) / kTicksPerMinute; }
        double TotalHours() const { return double(ticks_) / kTicksPerHour; }
        double TotalDays() const { return double(ticks_) / kTicksPerDay; }

        constexpr auto operator<=>(const TimeSpan&) const = default;

    private:
        int64_t ticks_ = 0;
    };

    // The minimum value, 0001-01-01T00:00:00, of unspecified kind.
    constexpr DateTime() = default;
    // Ticks are clamped into [0, kMaxTicks].
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)), kind_(kind) {}

    static constexpr DateTime MinValue() { return DateTime(); }
    static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }

    // The current local wall time, or the override's value while one is set.
    static DateTime Now();
    // Replaces the clock behind Now() (tests, manual clocks); an empty function
    // restores the system clock.
    static void SetNowOverride(std::function<DateTime()> now);
    // The system's local wall time, whatever override is set (for an
    // override that shifts the real clock).
    static DateTime SystemNow();

    // A local time from its components. Precondition: IsValid(...) holds for
    // them; otherwise MinValue() is returned.
    static DateTime FromLocal(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int millisecond = 0);
    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // The local time at a Unix instant (seconds since 1970-01-01T00:00:00Z).
    static DateTime FromUnixTimeTicks(int64_t unixTicks);
    // The Unix instant of a local time, in ticks, using the zone's offset there.
    int64_t ToUnixTimeTicks() const;

    // Offset from UTC of the local zone at this local wall time, in seconds,
    // rounded to whole minutes. A wall time that occurs twice (clocks set back)
    // or not at all (clocks set forward) gets the zone's standard-time offset.
    static int64_t UtcOffsetSeconds(DateTime local);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return int(ticks_ / kTicksPerHour % 24); }
    int Minute() const { return int(ticks_ / kTicksPerMinute % 60); }
    int Second() const { return int(ticks_ / kTicksPerSecond % 60); }
    int Millisecond() const { return int(ticks_ / kTicksPerMillisecond % 1000); }
    engine::DayOfWeek DayOfWeek() const;
    // 1 for January 1st.
    int DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % kTicksPerDay); }

    DateTime AddTicks(int64_t ticks) const;
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    // Fractions are kept to the tick (rounded to nearest).
    DateTime AddMilliseconds(double ms) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend DateTime operator+(DateTime a, TimeSpan s) { return a.Add(s); }
    friend DateTime operator-(DateTime a, TimeSpan s) { return a.AddTicks(-s.Ticks()); }

    // Compares the ticks only, as .NET does; the kind takes no part.
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

    // "yyyy-MM-ddTHH:mm:ss.FFFFFFF" plus "+hh:mm"/"-hh:mm" for a local value:
    // fraction digits without trailing zeros, no point when the fraction is
    // zero. Unspecified values and the minimum date carry no offset.
    std::string ToRoundTripString() const;

    // Reads "yyyy-MM-ddTHH:mm:ss" (a space is accepted for the 'T'), optionally
    // followed by '.' and 1 to 7 fraction digits, then optionally by "Z" or an
    // offset "+hh:mm"/"-hh:mm". A value with an offset or "Z" is converted to
    // local time; one without is taken as local. The result has kind Local.
    // Anything else (bad field, trailing text, out-of-range value) is an Error.
    static Result<DateTime> Parse(std::string_view text);

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
