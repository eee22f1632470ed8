// The calendar's stored sign date: any text is refused or is a real
// "yyyy-MM-dd" date that formats back to the same text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/CalendarClock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = arcade::CalendarClock::ParseDate(text);
    if (!parsed.ok())
        return 0;
    const engine::DateTime d = parsed.value();
    if (d.Ticks() % engine::DateTime::kTicksPerDay != 0)
        std::abort();
    if (arcade::CalendarClock::FormatDate(d) != text)
        std::abort();
    return 0;
}
