/*
 * Converts between calendar fields, local wall-time ticks, Unix instants and text. Calendar work
 * goes through day numbers: DaysFromCivil and CivilFromDays count from 1970, and kDaysTo1970
 * shifts them to the year 1 scale of the ticks. Conversions to and from Unix time add or subtract
 * a zone offset from the C library, and SyncZone must run before that offset is looked up. Going
 * from an instant to local time is direct, while the other way needs a search in OffsetAtLocal,
 * because a wall time can occur twice or not at all.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

constexpr int64_t kDaysTo1970 = 719162;  // 0001-01-01 to 1970-01-01
constexpr int64_t kUnixEpochTicks = kDaysTo1970 * DateTime::kTicksPerDay;

// A function-local static is built on first use, so the override can be set or read even while
// other static objects are being initialised.
std::function<DateTime()>& NowOverride() {
    static std::function<DateTime()> now;
    return now;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its very end.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is shifted first to get the floor; this
    // keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: for April,
    // (153 + 2) / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil. For z = 0 the shifted value is 719468, which gives era 4, doe
// 135080, yoe 369, doy 306 and mp 10: day 1, month 1, year 369 + 1600 + 1 = 1970.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days so that dividing by 365 gives the right year even on
    // the last day of a leap year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

Civil CivilOf(int64_t ticks) {
    return CivilFromDays(ticks / DateTime::kTicksPerDay - kDaysTo1970);
}

// Rounds down rather than towards zero, so one tick before 1970 falls in second -1, not 0.
// Otherwise the zone would be looked up for the wrong second.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

struct ZoneOffset {
    int64_t seconds;
    bool dst;
};

// Offsets are kept to whole minutes, the precision of the written form, so that
// historical local-mean-time offsets still round-trip.
ZoneOffset OffsetAtInstant(int64_t unixSeconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    std::tm tm{};
    // An instant the C library cannot convert is treated as UTC without summer time.
    if (localtime_r(&t, &tm) == nullptr)
        return {0, false};
    const int64_t raw = tm.tm_gmtoff;
    // Rounds to the nearest minute, symmetrically about zero: 1172 s becomes (1172 + 30) / 60 = 20
    // minutes, and -1172 s becomes -20.
    const int64_t minutes = raw >= 0 ? (raw + 30) / 60 : -((-raw + 30) / 60);
    return {minutes * 60, tm.tm_isdst > 0};
}

// tzset() re-reads the zone file on every call when TZ is unset, which costs
// far more than the conversion itself, so it runs only when TZ has changed.
void SyncZone() {
    static bool synced = false;
    static bool lastSet = false;
    static std::string last;
    const char* tz = std::getenv("TZ");
    const bool set = tz != nullptr;
    if (synced && set == lastSet && (!set || last == tz))
        return;
    tzset();
    synced = true;
    lastSet = set;
    // The text is copied because the pointer from getenv may change or become invalid when the
    // environment is modified.
    last = set ? tz : "";
}

// Finds the offset for a wall time given as seconds counted as if it were UTC. A candidate fits if
// the instant it leads to really has that offset.
int64_t OffsetAtLocal(int64_t localUnixSeconds) {
    // The instant lies within a day of the wall time, so the offsets in force a
    // day before, at and a day after it are the only candidates.
    const ZoneOffset before = OffsetAtInstant(localUnixSeconds - 86400);
    const ZoneOffset after = OffsetAtInstant(localUnixSeconds + 86400);
    // The same offset on both sides is taken to mean no change nearby, which spares most calls the
    // search.
    if (before.seconds == after.seconds && before.dst == after.dst)
        return before.seconds;
    ZoneOffset probes[3] = {before, OffsetAtInstant(localUnixSeconds), after};
    ZoneOffset found[3];
    int count = 0;
    for (const ZoneOffset& p : probes) {
        // Take clocks going from +1 h to +2 h at 01:00 UTC. Wall time 02:30 with +1 h is 01:30
        // UTC, where +2 h applies; with +2 h it is 00:30 UTC, where +1 h applies. Neither fits, so
        // the time does not exist.
        const ZoneOffset at = OffsetAtInstant(localUnixSeconds - p.seconds);
        if (at.seconds != p.seconds)
            continue;
        // Two probes often carry the same offset; counting it twice would make a unique time look
        // ambiguous.
        bool seen = false;
        for (int i = 0; i < count; ++i)
            seen = seen || found[i].seconds == at.seconds;
        if (!seen)
            found[count++] = at;
    }
    if (count == 1)
        return found[0].seconds;
    // With several matches the time occurs twice and the choice is among them; with none it was
    // skipped and the choice is among the probes. Either way the first offset without summer time
    // wins, +1 h in the example above.
    const ZoneOffset* pool = count > 1 ? found : probes;
    const int n = count > 1 ? count : 3;
    for (int i = 0; i < n; ++i) {
        if (!pool[i].dst)
            return pool[i].seconds;
    }
    return pool[0].seconds;
}

int64_t TicksFromDouble(double ticks) {
    // The limits lie just inside the int64 range, so llround is not given a finite value it cannot
    // represent. The DateTime constructor later clamps to the calendar's own range.
    if (ticks >= 9.2e18)
        return INT64_MAX;
    if (ticks <= -9.2e18)
        return INT64_MIN;
    return std::llround(ticks);
}

// Fills the field from the right with leading zeros and returns the position after it, so calls
// can be chained: value 7 with width 2 writes "07".
char* Digits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// A cursor over the text being parsed. A failed Number or Char leaves the position unchanged, so
// Parse can try one alternative after another.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool Number(int width, int* value) {
        // pos_ never passes the end of the text, so this unsigned subtraction cannot wrap.
        if (text_.size() - pos_ < size_t(width))
            return false;
        int v = 0;
        for (int i = 0; i < width; ++i) {
            const char c = text_[pos_ + i];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        pos_ += width;
        *value = v;
        return true;
    }
    bool Char(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Done() const { return pos_ == text_.size(); }
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

DateTime::TimeSpan DateTime::TimeSpan::FromSeconds(double seconds) {
    return TimeSpan(TicksFromDouble(seconds * kTicksPerSecond));
}

DateTime DateTime::Now() {
    // An empty function tests false, which is how clearing the override brings back the system
    // clock.
    if (const auto& now = NowOverride())
        return now();
    return SystemNow();
}

DateTime DateTime::SystemNow() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // floor instead of a plain cast keeps the rounding downwards for times before 1970 too.
    return FromUnixTimeTicks(std::chrono::floor<Ticks>(since).count());
}

void DateTime::SetNowOverride(std::function<DateTime()> now) {
    NowOverride() = std::move(now);
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; the 0 also means that no day is valid in such a month.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
    // The month is tested before DaysInMonth is called, and second 60 is rejected, so leap seconds
    // have no representation.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

DateTime DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    if (!IsValid(year, month, day, hour, minute, second, millisecond))
        return MinValue();
    const int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    return DateTime(days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                        second * kTicksPerSecond + millisecond * kTicksPerMillisecond,
                    DateTimeKind::Local);
}

// The offset depends only on the instant, so this direction has one answer even around a clock
// change.
DateTime DateTime::FromUnixTimeTicks(int64_t unixTicks) {
    SyncZone();
    const ZoneOffset off = OffsetAtInstant(FloorDiv(unixTicks, kTicksPerSecond));
    return DateTime(unixTicks + kUnixEpochTicks + off.seconds * kTicksPerSecond,
                    DateTimeKind::Local);
}

// The kind is ignored and the ticks are taken as local time. For a wall time that occurs twice
// this gives the standard-time instant, so an instant from the summer-time pass does not come back
// unchanged.
int64_t DateTime::ToUnixTimeTicks() const {
    return ticks_ - kUnixEpochTicks - UtcOffsetSeconds(*this) * kTicksPerSecond;
}

int64_t DateTime::UtcOffsetSeconds(DateTime local) {
    SyncZone();
    return OffsetAtLocal(FloorDiv(local.ticks_ - kUnixEpochTicks, kTicksPerSecond));
}

int DateTime::Year() const {
    return CivilOf(ticks_).year;
}
int DateTime::Month() const {
    return CivilOf(ticks_).month;
}
int DateTime::Day() const {
    return CivilOf(ticks_).day;
}

engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<engine::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const int64_t days = ticks_ / kTicksPerDay;
    const int year = CivilFromDays(days - kDaysTo1970).year;
    // Day numbers are zero-based, hence the + 1: January 1st gives 1, and December 31st of a leap
    // year 366.
    return int(days - (DaysFromCivil(year, 1, 1) + kDaysTo1970)) + 1;
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    int64_t sum;
    // Only sums beyond int64 need handling here; a negative sum or one above kMaxTicks is clamped
    // by the constructor.
    if (__builtin_add_overflow(ticks_, ticks, &sum))
        sum = ticks > 0 ? kMaxTicks : 0;
    return DateTime(sum, kind_);
}

DateTime DateTime::AddMilliseconds(double ms) const {
    // NaN would slip through both limit tests in TicksFromDouble, so in each of these Add methods
    // it leaves the date unchanged.
    if (std::isnan(ms))
        return *this;
    return AddTicks(TicksFromDouble(ms * kTicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double seconds) const {
    if (std::isnan(seconds))
        return *this;
    return AddTicks(TicksFromDouble(seconds * kTicksPerSecond));
}
DateTime DateTime::AddMinutes(double minutes) const {
    if (std::isnan(minutes))
        return *this;
    return AddTicks(TicksFromDouble(minutes * kTicksPerMinute));
}
DateTime DateTime::AddHours(double hours) const {
    if (std::isnan(hours))
        return *this;
    return AddTicks(TicksFromDouble(hours * kTicksPerHour));
}
DateTime DateTime::AddDays(double days) const {
    if (std::isnan(days))
        return *this;
    return AddTicks(TicksFromDouble(days * kTicksPerDay));
}

std::string DateTime::ToRoundTripString() const {
    // The longest text has 33 characters: 19 for date and time, 8 for the point and fraction, 6
    // for the offset.
    char buf[40];
    const Civil c = CivilOf(ticks_);
    char* p = Digits(buf, c.year, 4);
    *p++ = '-';
    p = Digits(p, c.month, 2);
    *p++ = '-';
    p = Digits(p, c.day, 2);
    *p++ = 'T';
    p = Digits(p, Hour(), 2);
    *p++ = ':';
    p = Digits(p, Minute(), 2);
    *p++ = ':';
    p = Digits(p, Second(), 2);
    int fraction = int(ticks_ % kTicksPerSecond);
    if (fraction != 0) {
        int width = 7;
        // Each zero removed also narrows the field, which keeps the leading zeros right: 50000
        // ticks become 5 with width 3, written as ".005".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        *p++ = '.';
        p = Digits(p, fraction, width);
    }
    if (kind_ == DateTimeKind::Local && ticks_ != 0) {
        int64_t off = UtcOffsetSeconds(*this);
        *p++ = off < 0 ? '-' : '+';
        if (off < 0)
            off = -off;
        // Offsets are whole minutes, so hours and minutes express them without loss.
        p = Digits(p, int(off / 3600), 2);
        *p++ = ':';
        p = Digits(p, int(off / 60 % 60), 2);
    }
    return std::string(buf, p);
}

Result<DateTime> DateTime::Parse(std::string_view text) {
    auto fail = [&](const char* why) {
        return Error{"not a date-time (" + std::string(why) + "): \"" +
                     std::string(text.substr(0, 64)) + "\""};
    };
    Reader r(text);
    int year, month, day, hour, minute, second;
    if (!r.Number(4, &year) || !r.Char('-') || !r.Number(2, &month) || !r.Char('-') ||
        !r.Number(2, &day)) {
        return fail("expected yyyy-MM-dd");
    }
    if (!r.Char('T') && !r.Char(' '))
        return fail("expected 'T' after the date");
    if (!r.Number(2, &hour) || !r.Char(':') || !r.Number(2, &minute) || !r.Char(':') ||
        !r.Number(2, &second)) {
        return fail("expected HH:mm:ss");
    }
    // Checked here because FromLocal would return the minimum date for bad fields, which could not
    // be told from a real value.
    if (!IsValid(year, month, day, hour, minute, second))
        return fail("field out of range");
    int64_t fraction = 0;
    if (r.Char('.')) {
        int digits = 0;
        int d;
        while (r.Number(1, &d)) {
            if (++digits > 7)
                return fail("more than seven fraction digits");
            fraction = fraction * 10 + d;
        }
        if (digits == 0)
            return fail("no digits after '.'");
        // Scales the fraction to ticks: ".5" has one digit, so 5 is multiplied by ten six times to
        // give 5000000.
        for (; digits < 7; ++digits)
            fraction *= 10;
    }
    // The fraction stays below one second, so adding it cannot carry into the other fields.
    const int64_t local = FromLocal(year, month, day, hour, minute, second).ticks_ + fraction;

    if (r.Done())
        return DateTime(local, DateTimeKind::Local);
    int64_t offsetSeconds = 0;
    if (!r.Char('Z')) {
        // The sign is read before Char consumes it.
        const char sign = r.Peek();
        if (!r.Char('+') && !r.Char('-'))
            return fail("unexpected text after the time");
        int oh, om;
        if (!r.Number(2, &oh) || !r.Char(':') || !r.Number(2, &om)) {
            return fail("expected an offset +hh:mm");
        }
        if (oh > 14 || om > 59)
            return fail("offset out of range");
        // "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
        offsetSeconds = (oh * 3600 + om * 60) * (sign == '-' ? -1 : 1);
    }
    if (!r.Done())
        return fail("unexpected text after the offset");
    // Subtracting the offset turns the written time into UTC: 12:00+02:00 is 10:00 UTC. That
    // instant is then shown in the local zone, so the hour may differ from the text.
    return FromUnixTimeTicks(local - offsetSeconds * kTicksPerSecond - kUnixEpochTicks);
}

}  // namespace engine
