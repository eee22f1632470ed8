#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/GlyphRasterizer.h"

namespace engine::text {

enum class GlyphKind : uint8_t {
    Empty,  // nothing to draw (space, or the glyph could not be rendered)
    Sdf,    // in the distance-field atlas
    Color,  // in the colour atlas, premultiplied RGBA
};

// Where a glyph lives in its atlas. Quad placement for a glyph drawn at pixel
// size S: scale = S / baseSize; top-left = pen + (left, -top) * scale, size =
// (rect.width, rect.height) * scale.
struct GlyphEntry {
    GlyphKind kind = GlyphKind::Empty;
    int page = 0;
    AtlasRect rect;
    UvRect uv;
    float left = 0.0f;
    float top = 0.0f;
    float baseSize = 0.0f;
};

// Renders each glyph once into a distance-field atlas (outlines) or a colour
// atlas (emoji), for a GPU renderer to upload and draw at any size.
class GlyphCache {
public:
    // Emoji are stored with one em this many pixels high.
    static constexpr float kColorPixels = 64.0f;

    explicit GlyphCache(FontLibrary& fonts, int pageSize = 1024, int maxPages = 8);

    // Renders on first request. `flags` are the layout's kGlyphSynthetic*
    // bits. A glyph that cannot be rendered or does not fit the atlas (logged
    // once) is Empty.
    GlyphEntry Get(FaceId face, uint32_t glyph, uint8_t flags);

    GlyphAtlas& SdfAtlas() { return sdf_; }
    GlyphAtlas& ColorAtlas() { return color_; }
    size_t Size() const { return entries_.size(); }
    // Forgets every glyph and empties both atlases.
    void Clear();

private:
    FontLibrary& fonts_;
    GlyphRasterizer rasterizer_;
    GlyphAtlas sdf_;
    GlyphAtlas color_;
    std::unordered_map<uint64_t, GlyphEntry> entries_;
    bool warnedFull_ = false;
};

}  // namespace engine::text
