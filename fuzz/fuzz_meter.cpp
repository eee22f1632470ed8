// The stored player meter ("Player_Meter"): any text either reads as a meter
// or is refused; a meter that reads writes out as a text that reads back to
// the same figures, and keeps counting and summing without overflow. The
// clock stands at a fixed day so that the stored days fall in the sums.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "game/state/PlayerMeter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool setUp = [] {
        engine::Log::SetEnabled(false);
        engine::DateTime::SetNowOverride(
            [] { return engine::DateTime::FromLocal(2024, 3, 10, 12, 0, 0); });
        return true;
    }();
    static_cast<void>(setUp);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const bool readable = PlayerMeter::Readable(text);
    PlayerMeter meter;
    const bool read = meter.ReadText(text).ok();
    if (read != readable)
        std::abort();
    if (!read)
        return 0;
    if (static_cast<int>(meter.Days().size()) > PlayerMeter::kDaysKept)
        std::abort();
    const std::string written = meter.ToJson();
    PlayerMeter again;
    if (!again.ReadText(written).ok() || again.ToJson() != written ||
        again.AllTime() != meter.AllTime() || again.Days() != meter.Days())
        std::abort();

    // What the meter page shows, then a little more play.
    for (const MeterCounts& c :
         {meter.AllTime(), meter.Today(), meter.Week(), meter.LastDays(30)}) {
        if (c.TotalGained() < 0 || c.dropped < 0)
            std::abort();
        static_cast<void>(c.ReturnRate());
    }
    meter.Dropped(1'000'000'000);
    meter.Gained(MeterSource::Front, 1'000'000'000);
    meter.Lost(1);
    meter.SlotDropped(1);
    if (meter.AllTime().dropped < again.AllTime().dropped ||
        meter.AllTime().TotalGained() < again.AllTime().TotalGained())
        std::abort();
    return 0;
}
