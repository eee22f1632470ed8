#include "framework/Qm_DailyInfo.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "engine/store/StoredValue.h"

namespace Zorl {
namespace {

engine::KeyValueStore& Store() {
    return engine::Storage::Prefs();
}

}  // namespace

Qm_DailyInfo::Qm_DailyInfo(std::string tag) : Tag(std::move(tag)) {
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

void Qm_DailyInfo::Init() {
    _nowTime = engine::DateTime::Now();
    if (auto s = Store().SetString(NowKey(), FormatDate(_nowTime)); !s)
        engine::Log::Error("daily sign date not stored: " + s.error().message);
}

void Qm_DailyInfo::SetTestHours(int hours) {
    // IsDaily() adds this to midnight, so after a sign today 23 hours change nothing and 24 allow
    // the next.
    _testDay =
        engine::DateTime::TimeSpan(static_cast<int64_t>(hours) * engine::DateTime::kTicksPerHour);
}

bool Qm_DailyInfo::IsDaily() {
    const engine::DateTime today = engine::DateTime::Now().Date() + _testDay;
    // Init() leaves the time of day in _nowTime. Uncut, a sign at 23:59 would lie 1 minute before
    // the next midnight instead of a full day, and the new day would be refused. A clock set back
    // gives a negative span, which is refused too.
    _nowTime = _nowTime.Date();
    _valueTime = today - _nowTime;
    if (_valueTime < engine::DateTime::TimeSpan(engine::DateTime::kTicksPerDay))
        return false;
    if (GetDay() > kSlots - 1) {
        Store().SetInt(DayKey(), 0);
        Init();
    }
    return true;
}

int Qm_DailyInfo::GetDay() {
    const int day = Store().GetInt(DayKey(), 0);
    if (day >= 0 && day <= kSlots)
        return day;
    const int clamped = day < 0 ? 0 : kSlots;
    SetAside(DayKey(), "a count outside 0.." + std::to_string(kSlots) + "; read as " +
                           std::to_string(clamped));
    return clamped;
}

// Expects IsDaily() to have returned true first, since that call takes a full count of 14 back to
// 0.
void Qm_DailyInfo::Daily() {
    if (auto s = Store().SetInt(DayKey(), GetDay() + 1); !s)
        engine::Log::Error("daily sign not stored: " + s.error().message);
    Init();
}

int Qm_DailyInfo::OwedDay() {
    if (!Store().HasKey(OwedKey()))
        return 0;
    const int owed = Store().GetInt(OwedKey(), 0);
    // With 4 slots signed, SetOwed(5) and then Daily() make both numbers 5, so 5 is owed.
    if (owed >= 1 && owed <= kSlots && owed == GetDay())
        return owed;
    // A sign cut off before it was stored leaves the next slot recorded; that
    // slot is simply signable again.
    if (owed != GetDay() + 1)
        engine::Log::Warning(OwedKey() + " holds slot " + std::to_string(owed) +
                             ", not the slot last signed (" + std::to_string(GetDay()) +
                             "); nothing is owed");
    return 0;
}

void Qm_DailyInfo::SetOwed(int day) {
    if (auto s = Store().SetInt(OwedKey(), day); !s)
        engine::Log::Error("daily reward owed not stored: " + s.error().message);
}

void Qm_DailyInfo::ClearOwed() {
    if (Store().HasKey(OwedKey()))
        Store().DeleteKey(OwedKey());
}

void Qm_DailyInfo::SetAside(const std::string& key, const std::string& why) {
    const std::string aside = key + ".unreadable";
    if (Store().SameValue(aside, key))
        return;
    // The copy keeps the stored type: a date stored as a number stays one.
    const std::string shown = engine::QuoteStored(Store(), key);
    if (auto s = Store().CopyKey(key, aside); !s) {
        engine::Log::Warning(key + " holds " + shown + ": " + why +
                             " (not copied aside: " + s.error().message + ")");
        return;
    }
    engine::Log::Warning(key + " holds " + shown + ": " + why + " (copied to " + aside + ")");
}

engine::Result<engine::DateTime> Qm_DailyInfo::ParseDate(const std::string& text) {
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    bool digits = shaped;
    for (size_t i = 0; digits && i < text.size(); ++i)
        if (i != 4 && i != 7)
            digits = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!digits)
        return engine::Error{"not a date of the form yyyy-MM-dd"};
    // The digit check above means std::stoi cannot throw on these pieces.
    const int y = std::stoi(text.substr(0, 4));
    const int m = std::stoi(text.substr(5, 2));
    const int d = std::stoi(text.substr(8, 2));
    if (!engine::DateTime::IsValid(y, m, d))
        return engine::Error{"no such date"};
    return engine::DateTime::FromLocal(y, m, d);
}

std::string Qm_DailyInfo::FormatDate(engine::DateTime date) {
    // Zero padding yields the ten characters that ParseDate() insists on.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
    return buf;
}

}  // namespace Zorl
