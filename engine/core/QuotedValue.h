#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How a bad stored value appears in a log line, in every "kept aside" and
// bad-value line (KeyValueStore::ShownValue shows a stored key so): whole
// when short, else its first kQuotedBytes bytes and a note of its length,
// so one damaged value of megabytes costs a line, not the log file.
inline constexpr size_t kQuotedBytes = 120;

// `value` cut as above (a cut one ends "... (cut from N bytes)"), with control
// bytes, quotes and backslashes escaped so a line stays one line; never cut
// inside a UTF-8 sequence.
std::string CutValue(std::string_view value);
// CutValue with the value's part in double quotes: "abc", or for a long
// one "abcd"... (cut from 10485760 bytes).
std::string QuoteValue(std::string_view value);

}  // namespace engine
