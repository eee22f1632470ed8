#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace engine {

// Reads the whole of `text` as a number of type T (no spaces, no trailing
// characters). False, leaving `out` unspecified, when it does not read so.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace engine
