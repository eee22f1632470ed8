#pragma once

#include <string>
#include <utility>

#include "engine/core/DateTime.h"
#include "engine/core/Result.h"

namespace arcade {

// The sign-in state of a 14-slot calendar, in the key-value store: the date
// of the last sign ("yyyy-MM-dd", local time) and the slots signed in the
// current cycle. Days are compared by calendar date, so a sign at 23:59
// allows the next at 00:00. A signed slot whose reward has not been paid yet
// is kept too, so that it can be offered again until it is paid.
class CalendarClock {
public:
    static constexpr const char* kTag = "Qm_DailyInfo";
    static constexpr int kSlots = 14;

    // Reads the stored date, or stores today's when there is none. A stored
    // value that is not a date is kept aside (see SetAside), logged, and
    // counts as long ago (a sign is allowed today).
    explicit CalendarClock(std::string tag = kTag);

    // The sign date becomes today.
    void Init();
    // Shifts "today" by whole hours, for trying the calendar across days.
    void SetTestHours(int hours);
    // Whether a calendar day has begun since the last sign; on such a day a
    // finished cycle (14 slots) starts again at 0. A sign dated after today
    // was made with the clock ahead: it is logged and counts as today's.
    bool IsDaily();
    // Slots signed in this cycle, 0 to 14. A stored count outside that range
    // is kept aside, logged, and read as the nearest end of it; one that is
    // no 32-bit int (text, a fraction, NULL, a wider number) likewise, read
    // as 0.
    int GetDay();
    // Signs the next slot today.
    void Daily();

    // The slot (1 to 14) signed but not yet paid, or 0. Only the slot of the
    // latest sign counts: a record of any other slot is stale. After slot 14
    // the latest sign stays slot 14 until slot 1 is signed, though the count
    // is back at 0. A record that is no slot number is kept aside.
    int OwedDay();
    // Records slot `day` (1 to 14) as owed; call before Daily(), so that a
    // sign never lands without it.
    void SetOwed(int day);
    void ClearOwed();

    // When the next sign is allowed after the last one: the first midnight
    // at which IsDaily() turns true. A sign dated after today counts from
    // today.
    engine::DateTime NextSignAt() const;
    // Whether the calendar of `tag` offers something now: a sign on a new day
    // or on its first day, or a signed reward not yet paid. It stores no date,
    // so asking never counts as the calendar's first use.
    static bool SignDue(const std::string& tag = kTag, int testHours = 0);

    // "yyyy-MM-dd" to the local midnight of that date; anything else is an
    // Error saying why.
    static engine::Result<engine::DateTime> ParseDate(const std::string& text);
    static std::string FormatDate(engine::DateTime date);

    std::string Tag;
    engine::DateTime _nowTime;
    engine::DateTime::TimeSpan _valueTime;
    engine::DateTime::TimeSpan _testDay;

private:
    struct Peek {};
    // Reads nothing and stores nothing: for SignDue.
    CalendarClock(std::string tag, Peek) : Tag(std::move(tag)) {}

    // OwedDay, with the warning about a stale record or without it.
    int Owed(bool warn);

    std::string NowKey() const { return Tag + "DateTime_Now"; }
    std::string DayKey() const { return Tag + "DateTime_Day"; }
    std::string OwedKey() const { return Tag + "Unpaid_Day"; }
    // Copies the value of `key`, with its stored type, to key + ".unreadable"
    // (then ".unreadable.2", ...; never over an earlier copy, and only once
    // per value) and logs it as stored with `why`.
    void SetAside(const std::string& key, const std::string& why);
    // The stored int of `key`; false when the key holds something else.
    bool ReadInt(const std::string& key, int* out) const;

    // The key and value whose copy last failed, so that it is logged once.
    std::string _asideFailed;
};

}  // namespace arcade
