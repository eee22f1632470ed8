#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ui/text/Utf8.h"

namespace engine::text {

// Where a line may wrap, by the Unicode line-breaking algorithm (ICU's line
// break iterator): after spaces, between ideographs and kana but never before
// closing punctuation or small kana, after hyphens, never inside a number,
// and between the words of Thai, Lao, Khmer and Burmese from ICU's
// dictionaries. A space before a percent sign, as French writes it, does not
// break either. A word longer than the line is cut at a cluster boundary by
// the layout, not here.
class LineBreaker {
public:
    // One flag per code point: true when a line may start at that code point.
    // The first code point never gets true. `language` is a BCP 47 tag ("th",
    // "ja"); empty or unknown uses the root rules. If ICU cannot run, lines
    // break after spaces only.
    static std::vector<uint8_t> Opportunities(std::span<const CodePoint> text,
                                              std::string_view language = {});
};

}  // namespace engine::text
