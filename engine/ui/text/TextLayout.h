#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/RichText.h"

namespace engine::text {

enum GlyphFlag : uint8_t {
    kGlyphBold = 1,
    kGlyphItalic = 2,
    kGlyphSyntheticBold = 4,    // embolden the outline when drawing
    kGlyphSyntheticItalic = 8,  // slant the outline when drawing
    kGlyphColor = 16,           // a colour bitmap (emoji), not tinted
    kGlyphBox = 32,             // no face could draw it: draw a replacement box
};

// A positioned glyph. (x, y) is the pen position on the baseline, in pixels
// from the top-left of the layout box, y down.
struct LaidOutGlyph {
    FaceId face;
    uint32_t glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;  // pixel size the glyph is drawn at
    float advance = 0.0f;
    uint32_t cluster = 0;  // byte offset in TextLayout::plainText
    uint32_t line = 0;
    Rgba8 color;
    uint8_t flags = 0;
};

struct TextLine {
    uint32_t begin = 0;  // byte range in plainText, trailing spaces excluded
    uint32_t end = 0;
    float x = 0.0f;  // left edge after alignment
    float top = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float height = 0.0f;  // baseline to next baseline
    bool rightToLeft = false;
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
};

// A shaped and laid-out text, immutable once built.
struct TextLayout {
    std::string plainText;  // the text with tags removed and bad UTF-8 replaced
    std::vector<LaidOutGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // top of the first line to the bottom of the last
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    float fontSize = 0.0f;     // base size used, smaller than asked after best fit
    bool fits = true;          // within maxWidth and boxHeight where those are set
    bool wordsCut = false;     // a word wider than the line was cut in two
    bool rightToLeft = false;  // base direction of the first paragraph
};

}  // namespace engine::text
