#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/UIDrawList.h"
#include "engine/ui/text/Image.h"

namespace screentest {

// Draws a UI draw list on the CPU, the way the renderer is to: shapes from
// their distance fields (with radial fills and turned quads), bitmaps,
// distance-field glyphs with outlines and colour emoji, composited bottom
// first over `background`.
engine::text::Image RenderDrawList(const engine::ui::UIDrawList& list, int width, int height,
                                   glm::vec4 background);

// Writes an RGBA PNG (stored, uncompressed deflate); false when the file
// cannot be written.
bool WritePng(const engine::text::Image& image, const std::string& path);

}  // namespace screentest
