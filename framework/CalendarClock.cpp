#include "framework/CalendarClock.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"

namespace arcade {
namespace {

engine::KeyValueStore& Store() {
    return engine::Storage::Prefs();
}

}  // namespace

CalendarClock::CalendarClock(std::string tag) : Tag(std::move(tag)) {
    if (!Store().HasKey(NowKey())) {
        Init();
        return;
    }
    const std::string stored = Store().GetString(NowKey());
    auto date = ParseDate(stored);
    if (date) {
        _nowTime = date.value();
    } else {
        SetAside(NowKey(), date.error().message + "; a sign is allowed today");
        _nowTime = engine::DateTime::MinValue();
    }
}

void CalendarClock::Init() {
    _nowTime = engine::DateTime::Now();
    if (auto s = Store().SetString(NowKey(), FormatDate(_nowTime)); !s)
        engine::Log::Error("daily sign date not stored: " + s.error().message);
}

void CalendarClock::SetTestHours(int hours) {
    _testDay =
        engine::DateTime::TimeSpan(static_cast<int64_t>(hours) * engine::DateTime::kTicksPerHour);
}

bool CalendarClock::IsDaily() {
    const engine::DateTime today = engine::DateTime::Now().Date() + _testDay;
    _nowTime = _nowTime.Date();
    // As the shop's gift and the daily quest do with theirs: a time the clock
    // was ahead for is pulled back to now, or the calendar would stay shut
    // until the clock caught up.
    if (_nowTime > today.Date()) {
        engine::Log::Warning(NowKey() + " holds " + FormatDate(_nowTime) + ", after today (" +
                             FormatDate(today) +
                             "): signed with the clock ahead, it counts as signed today");
        _nowTime = today.Date();
        if (auto s = Store().SetString(NowKey(), FormatDate(_nowTime)); !s)
            engine::Log::Error("daily sign date not stored: " + s.error().message);
    }
    _valueTime = today - _nowTime;
    if (_valueTime < engine::DateTime::TimeSpan(engine::DateTime::kTicksPerDay))
        return false;
    if (GetDay() > kSlots - 1) {
        if (auto s = Store().SetInt(DayKey(), 0); !s)
            engine::Log::Error("daily sign day not reset: " + s.error().message);
        Init();
    }
    return true;
}

int CalendarClock::GetDay() {
    if (!Store().HasKey(DayKey()))
        return 0;
    int day = 0;
    if (!ReadInt(DayKey(), &day)) {
        SetAside(DayKey(), "not a count of signed slots; read as 0");
        return 0;
    }
    if (day >= 0 && day <= kSlots)
        return day;
    const int clamped = day < 0 ? 0 : kSlots;
    SetAside(DayKey(), "a count outside 0.." + std::to_string(kSlots) + "; read as " +
                           std::to_string(clamped));
    return clamped;
}

void CalendarClock::Daily() {
    if (auto s = Store().SetInt(DayKey(), GetDay() + 1); !s)
        engine::Log::Error("daily sign not stored: " + s.error().message);
    Init();
}

engine::DateTime CalendarClock::NextSignAt() const {
    const engine::DateTime today = (engine::DateTime::Now().Date() + _testDay).Date();
    const engine::DateTime lastSign = _nowTime.Date() > today ? today : _nowTime.Date();
    engine::DateTime due = lastSign.AddDays(1) - _testDay;
    if (due != due.Date())
        due = due.Date().AddDays(1);
    return due;
}

bool CalendarClock::SignDue(const std::string& tag, int testHours) {
    CalendarClock peek(tag, Peek{});
    if (!Store().HasKey(peek.NowKey()))
        return true;
    if (peek.Owed(false) > 0 || peek.GetDay() == 0)
        return true;
    const auto date = ParseDate(Store().GetString(peek.NowKey()));
    if (!date)
        return true;
    peek._nowTime = date.value();
    peek.SetTestHours(testHours);
    return engine::DateTime::Now() >= peek.NextSignAt();
}

int CalendarClock::OwedDay() {
    return Owed(true);
}

int CalendarClock::Owed(bool warn) {
    if (!Store().HasKey(OwedKey()))
        return 0;
    int owed = 0;
    if (!ReadInt(OwedKey(), &owed)) {
        SetAside(OwedKey(), "not a slot number; nothing is owed");
        return 0;
    }
    const int day = GetDay();
    // The new cycle that follows slot 14 starts the count at 0 before slot 1
    // is signed; until then slot 14 is still the latest sign.
    const int last = day == 0 && owed == kSlots ? kSlots : day;
    if (owed >= 1 && owed <= kSlots && owed == last)
        return owed;
    // A sign cut off before it was stored leaves the next slot recorded; that
    // slot is simply signable again.
    if (warn && owed != day + 1)
        engine::Log::Warning(OwedKey() + " holds slot " + std::to_string(owed) +
                             ", not the slot last signed (" + std::to_string(last) +
                             "); nothing is owed");
    return 0;
}

void CalendarClock::SetOwed(int day) {
    if (auto s = Store().SetInt(OwedKey(), day); !s)
        engine::Log::Error("daily reward owed not stored: " + s.error().message);
}

void CalendarClock::ClearOwed() {
    if (!Store().HasKey(OwedKey()))
        return;
    if (auto s = Store().DeleteKey(OwedKey()); !s)
        engine::Log::Error("daily reward owed not cleared: " + s.error().message);
}

void CalendarClock::SetAside(const std::string& key, const std::string& why) {
    engine::KeyValueStore& store = Store();
    std::string aside = key + ".unreadable";
    for (int n = 2; store.HasKey(aside) && !store.SameValue(aside, key); ++n)
        aside = key + ".unreadable." + std::to_string(n);
    // Already kept: it was logged then.
    if (store.HasKey(aside))
        return;
    const std::string shown = store.ShownValue(key);
    if (auto s = store.CopyKey(key, aside); !s) {
        // Logged once per value, not at every read.
        if (_asideFailed == key + shown)
            return;
        _asideFailed = key + shown;
        engine::Log::Error(key + " holds " + shown + ": " + why +
                           "; it could not be kept aside: " + s.error().message);
        return;
    }
    engine::Log::Warning(key + " holds " + shown + ": " + why + " (kept under " + aside + ")");
}

bool CalendarClock::ReadInt(const std::string& key, int* out) const {
    // A value of another type reads as the fallback, so two fallbacks tell.
    const int32_t low = Store().GetInt(key, INT32_MIN);
    if (low == INT32_MIN && Store().GetInt(key, INT32_MAX) == INT32_MAX)
        return false;
    *out = low;
    return true;
}

engine::Result<engine::DateTime> CalendarClock::ParseDate(const std::string& text) {
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    bool digits = shaped;
    for (size_t i = 0; digits && i < text.size(); ++i)
        if (i != 4 && i != 7)
            digits = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!digits)
        return engine::Error{"not a date of the form yyyy-MM-dd"};
    const int y = std::stoi(text.substr(0, 4));
    const int m = std::stoi(text.substr(5, 2));
    const int d = std::stoi(text.substr(8, 2));
    if (!engine::DateTime::IsValid(y, m, d))
        return engine::Error{"no such date"};
    return engine::DateTime::FromLocal(y, m, d);
}

std::string CalendarClock::FormatDate(engine::DateTime date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
    return buf;
}

}  // namespace arcade
