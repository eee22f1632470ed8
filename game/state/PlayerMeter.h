#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/JsonWriter.h"
#include "game/state/MeterCounts.h"
#include "game/state/SaveInfo.h"

// The player's own meter: what went into the tray and what came back, by
// local day (DateTime::Now, so the clock offset shifts it) and in all. Kept
// as JSON under its own key ("Player_Meter") and written in the same commit
// as the save record (GameSave::Save), so the two never drift apart in a
// crash. A stored meter that cannot be read (not JSON, wrong shape, totals
// holding none of the counts, a negative or fractional count, a bad or
// repeated day, or a newer version) is kept aside as
// "Player_Meter.unreadable" and a new meter starts.
class PlayerMeter : public arcade::SaveInfo {
public:
    static constexpr const char* kKey = "Player_Meter";
    // Days kept one by one; older days live on only in the all-time totals.
    static constexpr int kDaysKept = 60;
    static constexpr int kWeekDays = 7;

    struct Day {
        // Days since 0001-01-01 of the local calendar (DayNumber).
        int32_t number = 0;
        MeterCounts counts;
        bool operator==(const Day&) const = default;
    };

    // Loads the stored meter, or starts an empty one.
    PlayerMeter();

    void SetKey() override { SaveInfo_key = kKey; }

    // Coins paid for taps (values <= 0 count nothing, as do the others).
    void Dropped(int coins);
    void Gained(MeterSource source, int coins);
    void Lost(int pieces);
    // Coins the slot machine dropped onto the tray.
    void SlotDropped(int coins);

    const MeterCounts& AllTime() const { return total_; }
    MeterCounts Today() const;
    // Today and the days - 1 days before it.
    MeterCounts LastDays(int days) const;
    MeterCounts Week() const { return LastDays(kWeekDays); }
    // Oldest first, at most kDaysKept, days without anything counted left out.
    const std::vector<Day>& Days() const { return days_; }

    static int32_t DayNumber(engine::DateTime local);
    // "yyyy-MM-dd" of a day number.
    static std::string DayText(int32_t number);
    // Whether `text` reads as a meter. Touches no store.
    static bool Readable(std::string_view text);

protected:
    void Init() override;
    void ResetMembers() override;
    void WriteMembers(engine::JsonWriter& w) const override;
    void ReadMembers(arcade::JsonFields& fields) override;

private:
    struct Unloaded {};
    explicit PlayerMeter(Unloaded) {}

    // Adds `coins` to the member `pick` selects of the totals and of today.
    template <typename Pick>
    void Count(int coins, Pick pick);

    MeterCounts total_;
    std::vector<Day> days_;
    // Each day's stored text, in the order of days_; empty until written and
    // again once the day counts more. A save then formats only today.
    mutable std::vector<std::string> dayTexts_;
    mutable engine::JsonWriter dayWriter_;
};
