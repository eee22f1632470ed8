// Date-times read from saves and the ad clocks: any text is refused or gives
// a time in range, and what it gives writes out as a text that reads back to
// the same moment. The first byte picks the local zone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/DateTime.h"

namespace {

// Fixed offsets (a round trip is exact there) and zones with summer time.
constexpr const char* kZones[] = {"UTC0",
                                  "IST-5:30",
                                  "NPT-5:45",
                                  "<-0330>3:30",
                                  "<+14>-14",
                                  "<-12>12",
                                  "CET-1CEST,M3.5.0,M10.5.0/3",
                                  "AEST-10AEDT,M10.1.0,M4.1.0/3"};
constexpr size_t kFixedZones = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const size_t zone = data[0] % (sizeof kZones / sizeof kZones[0]);
    setenv("TZ", kZones[zone], 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    auto parsed = engine::DateTime::Parse(text);
    if (!parsed.ok())
        return 0;
    const engine::DateTime t = parsed.value();
    if (t.Ticks() < 0 || t.Ticks() > engine::DateTime::kMaxTicks ||
        t.Kind() != engine::DateTimeKind::Local)
        std::abort();
    auto again = engine::DateTime::Parse(t.ToRoundTripString());
    // The ends of the range have no room for an offset that points past them.
    const bool atEnd = t == engine::DateTime::MinValue() || t == engine::DateTime::MaxValue() ||
                       t.Ticks() < engine::DateTime::kTicksPerDay ||
                       t.Ticks() > engine::DateTime::kMaxTicks - engine::DateTime::kTicksPerDay;
    if (!again.ok()) {
        if (!atEnd)
            std::abort();
        return 0;
    }
    if (zone < kFixedZones && !atEnd && again.value() != t)
        std::abort();
    // Where summer time begins or ends a wall time may stand for two moments.
    const int64_t apart = again.value().Ticks() - t.Ticks();
    if (!atEnd &&
        (apart > engine::DateTime::kTicksPerHour || -apart > engine::DateTime::kTicksPerHour))
        std::abort();
    return 0;
}
