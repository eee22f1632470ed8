#pragma once

#include <string>
#include <string_view>

namespace engine {

class KeyValueStore;

// What `key` holds, for a log line, shown by its stored type: a text as
// QuoteValue (engine/core/QuotedValue.h) shows it, an integer or a float as
// a bare number, a missing key as (nothing).
std::string QuoteStored(const KeyValueStore& store, std::string_view key);

}  // namespace engine
