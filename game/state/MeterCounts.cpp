#include "game/state/MeterCounts.h"

#include <numeric>

int64_t MeterCounts::TotalGained() const {
    return std::accumulate(gained.begin(), gained.end(), int64_t{0});
}

std::optional<double> MeterCounts::ReturnRate() const {
    if (dropped <= 0)
        return std::nullopt;
    return static_cast<double>(TotalGained()) / static_cast<double>(dropped);
}

bool MeterCounts::Empty() const {
    return *this == MeterCounts{};
}

MeterCounts& MeterCounts::operator+=(const MeterCounts& other) {
    dropped += other.dropped;
    lost += other.lost;
    slot += other.slot;
    for (size_t i = 0; i < gained.size(); ++i)
        gained[i] += other.gained[i];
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
    return "";
}

std::optional<MeterSource> MeterCounts::SourceNamed(std::string_view name) {
    for (int i = 0; i < kMeterSources; ++i)
        if (Name(static_cast<MeterSource>(i)) == name)
            return static_cast<MeterSource>(i);
    return std::nullopt;
}
