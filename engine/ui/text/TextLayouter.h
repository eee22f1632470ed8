#pragma once

#include <string_view>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextParams.h"
#include "engine/ui/text/TextShaper.h"

namespace engine::text {

// Turns a text into positioned glyphs: rich-text tags, font choice per
// character from the family's fallback chain, shaping, bidirectional order,
// line wrapping, alignment and best fit. Never fails: text no font can draw
// comes out as replacement boxes.
class TextLayouter {
public:
    TextLayouter(FontLibrary& fonts, TextShaper& shaper) : fonts_(fonts), shaper_(shaper) {}

    TextLayout Layout(std::string_view text, const TextParams& params);

private:
    FontLibrary& fonts_;
    TextShaper& shaper_;
};

}  // namespace engine::text
