#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/GlyphRasterizer.h"

namespace engine::text {

enum class GlyphKind : uint8_t {
    Empty,  // nothing to draw (space, or the glyph could not be rendered now)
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
// atlas (emoji), for a GPU renderer to upload and draw at any size. When an
// atlas is full, its least recently used page is emptied for the new glyph;
// the entries that lived there are rendered again when next asked for.
class GlyphCache {
public:
    // Emoji are stored with one em this many pixels high.
    static constexpr float kColorPixels = 64.0f;

    explicit GlyphCache(FontLibrary& fonts, int pageSize = 1024, int maxPages = 8);

    // Renders on first request. `flags` are the layout's kGlyphSynthetic*
    // bits. A glyph with nothing to draw (a space) is Empty, and remembered.
    // A glyph that cannot be rendered or is larger than a page is Empty too,
    // logged once and tried again on the next request. The entry's slot holds
    // until Epoch() changes.
    GlyphEntry Get(FaceId face, uint32_t glyph, uint8_t flags);

    // Changes whenever slots handed out before may hold other glyphs (a page
    // emptied, or Clear): whoever kept entries or their texture coordinates
    // asks again. Values never repeat across caches, so a holder can also
    // tell a replaced cache apart.
    uint64_t Epoch() const { return epoch_; }

    GlyphAtlas& SdfAtlas() { return sdf_; }
    GlyphAtlas& ColorAtlas() { return color_; }
    size_t Size() const { return entries_.size(); }
    // Forgets every glyph and empties both atlases.
    void Clear();

private:
    // Marks the entry's page as used now.
    void Touch(const GlyphEntry& entry);
    // Empties the least recently used page of that kind's atlas and forgets
    // the glyphs that lived there.
    void EvictPage(GlyphKind kind);
    void WarnOnce(uint64_t key, const std::string& message);

    FontLibrary& fonts_;
    GlyphRasterizer rasterizer_;
    GlyphAtlas sdf_;
    GlyphAtlas color_;
    std::unordered_map<uint64_t, GlyphEntry> entries_;
    // Per page, the tick of its latest use.
    std::vector<uint64_t> sdfPageUse_;
    std::vector<uint64_t> colorPageUse_;
    uint64_t tick_ = 0;
    uint64_t epoch_;
    std::unordered_set<uint64_t> warned_;
};

}  // namespace engine::text
