#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Rect.h"
#include "engine/ui/text/GlyphCache.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Sprite;

enum class UIDrawKind : uint8_t {
    Quad,     // a plain or sprite-filled rectangle
    Glyphs,   // a run of text glyphs
    Scratch,  // a scratch cover: the quad with the erase mask cut out of it
};

// How much of an Image is drawn (fillAmount 0..1). Radial360 starts at the
// top and runs clockwise (counter-clockwise when fillClockwise is false).
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

// One thing to draw, in screen pixels (y down, origin top-left). Corners run
// top-left, top-right, bottom-right, bottom-left of the element as it stands
// (turned and scaled with its Transform).
struct UIDrawCommand {
    UIDrawKind kind = UIDrawKind::Quad;
    glm::vec2 corners[4]{};
    Rect bounds;
    // Straight alpha, CanvasGroup alpha included.
    glm::vec4 color{1.f};
    // Null for a plain rectangle. Valid until the next rebuild of the list.
    const Sprite* sprite = nullptr;
    // Part of the sprite's box the corners cover (u0, v0, u1, v1; v down),
    // less than the whole after a horizontal or vertical fill.
    glm::vec4 uv{0.f, 0.f, 1.f, 1.f};
    // The sprite's whole box in pixels along its own axes, for evaluating
    // distance fields, and screen pixels per canvas unit (shape lengths such
    // as corner radii are in canvas units).
    glm::vec2 shapePixels{0.f};
    float pixelsPerUnit = 1.f;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    // Glyphs: range in UIDrawList::glyphs(), outline in pixels.
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 0.f;
    // Scratch: the erase mask, rows top to bottom, 255 covered, 0 erased.
    const uint8_t* mask = nullptr;
    int maskWidth = 0;
    int maskHeight = 0;
    uint64_t maskVersion = 0;
    // When clipped, nothing outside `clip` (screen pixels) is drawn: the
    // overlap of the RectMasks above the element.
    bool clipped = false;
    Rect clip;
    // The element that made this command, for tests and debugging.
    const GameObject* source = nullptr;
    int canvasSortOrder = 0;
};

// One glyph of a text run, placed in screen pixels; uv and page address the
// glyph atlas of its kind (distance field, or colour for emoji).
struct UIGlyphQuad {
    glm::vec2 corners[4]{};
    text::UvRect uv;
    int page = 0;
    text::GlyphKind kind = text::GlyphKind::Sdf;
    glm::vec4 color{1.f};
};

}  // namespace engine::ui
