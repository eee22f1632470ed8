#include "game/state/MeterCounts.h"

#include <limits>
#include <numeric>

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

int64_t MeterCounts::TotalGained() const {
    return std::accumulate(gained.begin(), gained.end(), int64_t{0}, SaturatingAdd);
}

std::optional<double> MeterCounts::ReturnRate() const {
    // Guards the division: 60 gained for 80 dropped gives 0.75, and nothing dropped gives no rate.
    if (dropped <= 0)
        return std::nullopt;
    return static_cast<double>(TotalGained()) / static_cast<double>(dropped);
}

bool MeterCounts::Empty() const {
    return *this == MeterCounts{};
}

MeterCounts& MeterCounts::operator+=(const MeterCounts& other) {
    dropped = SaturatingAdd(dropped, other.dropped);
    lost = SaturatingAdd(lost, other.lost);
    slot = SaturatingAdd(slot, other.slot);
    for (size_t i = 0; i < gained.size(); ++i)
        gained[i] = SaturatingAdd(gained[i], other.gained[i]);
    return *this;
}

std::string_view MeterCounts::Name(MeterSource source) {
    switch (source) {
        case MeterSource::Front:
            return "front";
        case MeterSource::Features:
            return "features";
        case MeterSource::BonusGames:
            return "bonus_games";
        case MeterSource::Videos:
            return "videos";
        case MeterSource::Calendar:
            return "calendar";
        case MeterSource::Shop:
            return "shop";
        case MeterSource::Quests:
            return "quests";
        case MeterSource::LevelUp:
            return "level_up";
        case MeterSource::Offline:
            return "offline";
        case MeterSource::Regen:
            return "regen";
        case MeterSource::Gift:
            return "gift";
    }
    // Reached just for a value outside the enum.
    return "";
}

std::optional<MeterSource> MeterCounts::SourceNamed(std::string_view name) {
    for (int i = 0; i < kMeterSources; ++i)
        if (Name(static_cast<MeterSource>(i)) == name)
            return static_cast<MeterSource>(i);
    return std::nullopt;
}
