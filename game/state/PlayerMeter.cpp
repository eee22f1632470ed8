#include "game/state/PlayerMeter.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonWriter.h"
#include "framework/JsonFields.h"

namespace {

constexpr int kVersion = 1;

// Member names of the counts other than the credits, with what they point at.
struct Plain {
    const char* name;
    int64_t MeterCounts::*member;
};
constexpr Plain kPlain[] = {
    {"dropped", &MeterCounts::dropped},
    {"lost", &MeterCounts::lost},
    {"slot", &MeterCounts::slot},
};

// With `skipZero` a count of 0 is left out, which loses nothing: ReadCounts leaves a missing
// member untouched, and a new Day starts at 0.
void WriteCounts(engine::JsonWriter& w, const MeterCounts& c, bool skipZero) {
    for (const Plain& p : kPlain)
        if (!skipZero || c.*p.member != 0)
            w.Key(p.name).Int(c.*p.member);
    for (int i = 0; i < kMeterSources; ++i) {
        const auto source = static_cast<MeterSource>(i);
        if (!skipZero || c.Gained(source) != 0)
            w.Key(MeterCounts::Name(source)).Int(c.Gained(source));
    }
}

// A count: a whole number from 0 up. Empty text when it is one.
std::string ReadCount(const nlohmann::json& v, int64_t& out) {
    if (v.is_number_unsigned()) {
        // Compared as unsigned before the cast, since 9223372036854775808 would fit uint64_t but
        // not the signed count.
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return "too large";
        out = static_cast<int64_t>(v.get<uint64_t>());
        return "";
    }
    // The parser stores whole numbers from 0 up as unsigned, so an integer that gets here is below
    // 0. A value such as 3.0 is a float and falls through to the last text.
    if (v.is_number_integer())
        return "negative";
    return "not a whole number";
}

// Reads the counts of `object`; unknown members are ignored, missing ones 0.
// With `total`, `object` must hold at least one of them: the totals are
// written with every count, so an object without any (empty, or the counts
// nested one level down) is not the totals. Empty text, or what is wrong.
std::string ReadCounts(const nlohmann::json& object, MeterCounts& c, bool total) {
    if (!object.is_object())
        return "not an object";
    bool any = false;
    auto one = [&](const char* name, int64_t& out) -> std::string {
        auto it = object.find(name);
        if (it == object.end())
            return "";
        any = true;
        if (std::string why = ReadCount(*it, out); !why.empty())
            return std::string(name) + ": " + why;
        return "";
    };
    for (const Plain& p : kPlain)
        if (std::string why = one(p.name, c.*p.member); !why.empty())
            return why;
    for (int i = 0; i < kMeterSources; ++i) {
        const auto source = static_cast<MeterSource>(i);
        if (std::string why = one(std::string(MeterCounts::Name(source)).c_str(), c.Gained(source));
            !why.empty())
            return why;
    }
    if (total && !any)
        return "none of the counts";
    return "";
}

}  // namespace

PlayerMeter::PlayerMeter() {
    // The object is already a PlayerMeter in this body, so virtual calls made from Construct reach
    // the overrides below.
    Construct();
}

bool PlayerMeter::Readable(std::string_view text) {
    // The Unloaded constructor skips Construct, so the text is parsed into a throwaway object that
    // starts empty.
    PlayerMeter probe{Unloaded{}};
    return probe.ReadText(text).ok();
}

int32_t PlayerMeter::DayNumber(engine::DateTime local) {
    // Integer division drops the time of day, so every moment of one local day gives the same
    // number.
    return static_cast<int32_t>(local.Ticks() / engine::DateTime::kTicksPerDay);
}

std::string PlayerMeter::DayText(int32_t number) {
    const engine::DateTime d(static_cast<int64_t>(number) * engine::DateTime::kTicksPerDay);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
    return text;
}

void PlayerMeter::Init() {
    ResetMembers();
}

void PlayerMeter::ResetMembers() {
    total_ = MeterCounts{};
    days_.clear();
    dayTexts_.clear();
}

template <typename Pick>
void PlayerMeter::Count(int coins, Pick pick) {
    if (coins <= 0)
        return;
    dayTexts_.resize(days_.size());
    pick(total_) = SaturatingAdd(pick(total_), coins);
    const int32_t today = DayNumber(engine::DateTime::Now());
    auto at = std::lower_bound(days_.begin(), days_.end(), today,
                               [](const Day& d, int32_t n) { return d.number < n; });
    if (at == days_.end() || at->number != today) {
        // A day older than every kept one (a clock set far back) would be the
        // first to go: it lives on in the totals only.
        if (static_cast<int>(days_.size()) >= kDaysKept && at == days_.begin())
            return;
        dayTexts_.insert(dayTexts_.begin() + (at - days_.begin()), std::string());
        at = days_.insert(at, Day{today, {}});
        if (static_cast<int>(days_.size()) > kDaysKept) {
            days_.erase(days_.begin());
            dayTexts_.erase(dayTexts_.begin());
            at = std::lower_bound(days_.begin(), days_.end(), today,
                                  [](const Day& d, int32_t n) { return d.number < n; });
        }
    }
    pick(at->counts) = SaturatingAdd(pick(at->counts), coins);
    dayTexts_[size_t(at - days_.begin())].clear();
}

void PlayerMeter::Dropped(int coins) {
    Count(coins, [](MeterCounts& c) -> int64_t& { return c.dropped; });
}

void PlayerMeter::Gained(MeterSource source, int coins) {
    Count(coins, [source](MeterCounts& c) -> int64_t& { return c.Gained(source); });
}

void PlayerMeter::Lost(int pieces) {
    Count(pieces, [](MeterCounts& c) -> int64_t& { return c.lost; });
}

void PlayerMeter::SlotDropped(int coins) {
    Count(coins, [](MeterCounts& c) -> int64_t& { return c.slot; });
}

MeterCounts PlayerMeter::Today() const {
    return LastDays(1);
}

// Entries later than today, left from a clock that ran ahead, are not summed. With today = 100 and
// days = 7 the entries 94 to 100 count; with days = 0 none do.
MeterCounts PlayerMeter::LastDays(int days) const {
    const int32_t today = DayNumber(engine::DateTime::Now());
    MeterCounts sum;
    for (const Day& d : days_)
        if (d.number <= today && d.number > today - days)
            sum += d.counts;
    return sum;
}

void PlayerMeter::WriteMembers(engine::JsonWriter& w) const {
    w.Key("version").Int(kVersion);
    w.Key("all").BeginObject();
    WriteCounts(w, total_, false);
    w.EndObject();
    w.Key("days").BeginArray();
    dayTexts_.resize(days_.size());
    for (size_t i = 0; i < days_.size(); ++i) {
        std::string& text = dayTexts_[i];
        if (text.empty()) {
            dayWriter_.Clear();
            dayWriter_.BeginObject();
            dayWriter_.Key("day").String(DayText(days_[i].number));
            WriteCounts(dayWriter_, days_[i].counts, true);
            dayWriter_.EndObject();
            text = dayWriter_.str();
        }
        w.Raw(text);
    }
    w.EndArray();
}

void PlayerMeter::ReadMembers(arcade::JsonFields& f) {
    // A newer game's meter may mean its members otherwise: it is not read
    // (and so is kept aside as it was stored).
    if (const nlohmann::json* version = f.Member("version")) {
        if (!version->is_number_integer() || version->get<int64_t>() < 1) {
            f.Fail("version " + arcade::JsonFields::Shown(*version) + ": not a version");
            return;
        }
        if (version->get<int64_t>() > kVersion) {
            f.Fail("version " + version->dump() + " is newer than this game's " +
                   std::to_string(kVersion));
            return;
        }
    }
    const nlohmann::json* all = f.Member("all");
    if (!all) {
        f.Fail("no all-time totals");
        return;
    }
    if (std::string why = ReadCounts(*all, total_, true); !why.empty()) {
        f.Fail("all: " + why);
        return;
    }
    const nlohmann::json* days = f.Member("days");
    if (!days)
        return;
    if (!days->is_array()) {
        f.Fail("days: not an array");
        return;
    }
    for (const nlohmann::json& entry : *days) {
        if (!entry.is_object()) {
            f.Fail("days: an entry is not an object");
            return;
        }
        auto day = entry.find("day");
        int y = 0, m = 0, d = 0;
        char rest = 0;
        if (day == entry.end() || !day->is_string() ||
            std::sscanf(day->get<std::string>().c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3 ||
            !engine::DateTime::IsValid(y, m, d)) {
            f.Fail("days: an entry has no day \"yyyy-MM-dd\"");
            return;
        }
        Day read{DayNumber(engine::DateTime::FromLocal(y, m, d)), {}};
        if (std::string why = ReadCounts(entry, read.counts, false); !why.empty()) {
            f.Fail("days " + day->get<std::string>() + ": " + why);
            return;
        }
        days_.push_back(read);
    }
    std::sort(days_.begin(), days_.end(),
              [](const Day& a, const Day& b) { return a.number < b.number; });
    if (std::adjacent_find(days_.begin(), days_.end(), [](const Day& a, const Day& b) {
            return a.number == b.number;
        }) != days_.end()) {
        f.Fail("days: a day is listed twice");
        return;
    }
    if (static_cast<int>(days_.size()) > kDaysKept)
        days_.erase(days_.begin(), days_.end() - kDaysKept);
    dayTexts_.assign(days_.size(), std::string());
}
