#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Standard Base64: the RFC 4648 alphabet with "=" padding, no line breaks.
class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> data);
    static std::string Encode(std::string_view data);

    // Strict: fails on a length that is not a multiple of 4, a character
    // outside the alphabet (whitespace included) or misplaced padding.
    static Result<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
