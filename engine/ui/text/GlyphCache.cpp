/*
 * Looks glyphs up by face, style and index. On a miss it rasterizes the glyph, copies the bitmap
 * into one of two atlases and remembers where it landed. Glyphs of colour faces go to the RGBA
 * atlas, the rest to the distance-field one. Entries point into atlas pages, so the two must be
 * cleared together.
 */
#include "engine/ui/text/GlyphCache.h"

#include "engine/core/Log.h"
#include "engine/ui/text/TextLayout.h"

namespace engine::text {

GlyphCache::GlyphCache(FontLibrary& fonts, int pageSize, int maxPages)
    : fonts_(fonts),
      rasterizer_(fonts),
      sdf_(1, pageSize, maxPages),
      color_(4, pageSize, maxPages) {}

GlyphEntry GlyphCache::Get(FaceId face, uint32_t glyph, uint8_t flags) {
    const uint8_t style = flags & (kGlyphSyntheticBold | kGlyphSyntheticItalic);
    // Face from bit 40 up, style in bits 32 to 39, glyph in the low 32: face 2, style 1, glyph 5
    // gives 0x20100000005.
    const uint64_t key =
        static_cast<uint64_t>(face.value) << 40 | static_cast<uint64_t>(style) << 32 | glyph;
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        return it->second;
    }
    GlyphEntry entry;
    const auto info = fonts_.Info(face);
    if (info) {
        const bool color = info->color;
        Result<GlyphBitmap> bitmap =
            color ? rasterizer_.Color(face, glyph, kColorPixels)
                  : rasterizer_.Sdf(face, glyph, (style & kGlyphSyntheticBold) != 0,
                                    (style & kGlyphSyntheticItalic) != 0);
        if (!bitmap.ok()) {
            Log::Warning(bitmap.error().message);
        } else if (bitmap.value().width > 0 && bitmap.value().height > 0) {
            const GlyphBitmap& b = bitmap.value();
            GlyphAtlas& atlas = color ? color_ : sdf_;
            Result<AtlasSlot> slot = atlas.Add(b.width, b.height, b.pixels);
            if (slot.ok()) {
                entry.kind = color ? GlyphKind::Color : GlyphKind::Sdf;
                entry.page = slot.value().page;
                entry.rect = slot.value().rect;
                entry.uv = slot.value().uv;
                entry.left = static_cast<float>(b.left);
                entry.top = static_cast<float>(b.top);
                entry.baseSize = color ? kColorPixels : GlyphRasterizer::SdfPixels();
            } else if (!warnedFull_) {
                // One flag serves both atlases, so later Add failures stay silent until Clear.
                warnedFull_ = true;
                Log::Warning(slot.error().message);
            }
        }
    }
    // Failures are stored too, as Empty, so a glyph that can't be rendered isn't tried again on
    // every request.
    entries_.emplace(key, entry);
    return entry;
}

void GlyphCache::Clear() {
    entries_.clear();
    sdf_.Clear();
    color_.Clear();
    warnedFull_ = false;
}

}  // namespace engine::text
