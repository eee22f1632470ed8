#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Where a coin credited to the balance came from: each credit is counted
// under exactly one of these, at the moment the balance grows.
enum class MeterSource : uint8_t {
    Front,       // a plain coin over the front edge
    Features,    // a feature piece won at the front (bonus coin, big coin)
    BonusGames,  // the scratch cards and the spin wheel
    Videos,      // coins whose only price is a rewarded video
    Calendar,    // the daily attendance calendar
    Shop,        // the shop's gift and offers bought with cash
    Quests,      // the collection and the daily quest
    LevelUp,     // level-up coins
    Offline,     // the offline bonus at start
    Regen,       // one coin every 30 s below 30 coins
    Gift,        // the first-run welcome coins
};
inline constexpr int kMeterSources = 11;

// a + b, held at the ends of the range instead of wrapping round: a stored
// meter may hold any count a 64-bit number can.
int64_t SaturatingAdd(int64_t a, int64_t b);

// The meter's figures over some span of play: coins dropped by paid taps,
// coins credited by source, pieces lost at the sides, and the coins the slot
// machine dropped onto the tray (which reach the balance only when they are
// won at the front, so they are not credits).
class MeterCounts {
public:
    int64_t dropped = 0;
    int64_t lost = 0;
    int64_t slot = 0;
    std::array<int64_t, kMeterSources> gained{};

    int64_t Gained(MeterSource source) const { return gained[static_cast<size_t>(source)]; }
    int64_t& Gained(MeterSource source) { return gained[static_cast<size_t>(source)]; }
    // Every coin credited, whatever the source.
    int64_t TotalGained() const;
    // Coins credited per coin dropped; empty while nothing was dropped.
    std::optional<double> ReturnRate() const;
    bool Empty() const;
    MeterCounts& operator+=(const MeterCounts& other);
    bool operator==(const MeterCounts&) const = default;

    // The stored member name of a source ("front", "bonus_games", ...).
    static std::string_view Name(MeterSource source);
    // The source whose stored name is `name`, if any.
    static std::optional<MeterSource> SourceNamed(std::string_view name);
};
