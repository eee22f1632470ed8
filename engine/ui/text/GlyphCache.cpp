#include "engine/ui/text/GlyphCache.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/ui/text/TextLayout.h"

namespace engine::text {
namespace {

uint64_t NextEpoch() {
    static std::atomic<uint64_t> epochs{0};
    return ++epochs;
}

}  // namespace

GlyphCache::GlyphCache(FontLibrary& fonts, int pageSize, int maxPages)
    : fonts_(fonts),
      rasterizer_(fonts),
      sdf_(1, pageSize, maxPages),
      color_(4, pageSize, maxPages),
      epoch_(NextEpoch()) {}

void GlyphCache::Touch(const GlyphEntry& entry) {
    if (entry.kind == GlyphKind::Empty || entry.page < 0) {
        return;
    }
    std::vector<uint64_t>& use = entry.kind == GlyphKind::Color ? colorPageUse_ : sdfPageUse_;
    const size_t page = static_cast<size_t>(entry.page);
    if (use.size() <= page) {
        use.resize(page + 1, 0);
    }
    use[page] = ++tick_;
}

void GlyphCache::EvictPage(GlyphKind kind) {
    GlyphAtlas& atlas = kind == GlyphKind::Color ? color_ : sdf_;
    std::vector<uint64_t>& use = kind == GlyphKind::Color ? colorPageUse_ : sdfPageUse_;
    use.resize(static_cast<size_t>(atlas.PageCount()), 0);
    if (use.empty()) {
        return;
    }
    int victim = 0;
    for (int p = 1; p < atlas.PageCount(); ++p) {
        if (use[static_cast<size_t>(p)] < use[static_cast<size_t>(victim)]) {
            victim = p;
        }
    }
    atlas.ClearPage(victim);
    use[static_cast<size_t>(victim)] = 0;
    std::erase_if(entries_, [&](const auto& item) {
        return item.second.kind == kind && item.second.page == victim;
    });
    epoch_ = NextEpoch();
}

void GlyphCache::WarnOnce(uint64_t key, const std::string& message) {
    if (warned_.insert(key).second) {
        Log::Warning(message);
    }
}

GlyphEntry GlyphCache::Get(FaceId face, uint32_t glyph, uint8_t flags) {
    const uint8_t style = flags & (kGlyphSyntheticBold | kGlyphSyntheticItalic);
    const uint64_t key =
        static_cast<uint64_t>(face.value) << 40 | static_cast<uint64_t>(style) << 32 | glyph;
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        Touch(it->second);
        return it->second;
    }
    GlyphEntry entry;
    const auto info = fonts_.Info(face);
    if (!info) {
        return entry;
    }
    const bool color = info->color;
    Result<GlyphBitmap> bitmap =
        color ? rasterizer_.Color(face, glyph, kColorPixels)
              : rasterizer_.Sdf(face, glyph, (style & kGlyphSyntheticBold) != 0,
                                (style & kGlyphSyntheticItalic) != 0);
    if (!bitmap.ok()) {
        WarnOnce(key, bitmap.error().message);
        return entry;
    }
    const GlyphBitmap& b = bitmap.value();
    if (b.width <= 0 || b.height <= 0) {
        entries_.emplace(key, entry);  // nothing to draw, for good
        return entry;
    }
    const GlyphKind kind = color ? GlyphKind::Color : GlyphKind::Sdf;
    GlyphAtlas& atlas = color ? color_ : sdf_;
    if (!atlas.CanHold(b.width, b.height)) {
        WarnOnce(key, "GlyphCache: glyph " + std::to_string(glyph) + " (" +
                          std::to_string(b.width) + "x" + std::to_string(b.height) +
                          ") is larger than an atlas page");
        return entry;
    }
    Result<AtlasSlot> slot = atlas.Add(b.width, b.height, b.pixels);
    if (!slot.ok() && atlas.PageCount() >= atlas.MaxPages()) {
        EvictPage(kind);
        slot = atlas.Add(b.width, b.height, b.pixels);
    }
    if (!slot.ok()) {
        WarnOnce(key, slot.error().message);
        return entry;
    }
    entry.kind = kind;
    entry.page = slot.value().page;
    entry.rect = slot.value().rect;
    entry.uv = slot.value().uv;
    entry.left = static_cast<float>(b.left);
    entry.top = static_cast<float>(b.top);
    entry.baseSize = color ? kColorPixels : GlyphRasterizer::SdfPixels();
    Touch(entry);
    entries_.emplace(key, entry);
    return entry;
}

void GlyphCache::Clear() {
    entries_.clear();
    sdf_.Clear();
    color_.Clear();
    sdfPageUse_.clear();
    colorPageUse_.clear();
    epoch_ = NextEpoch();
}

}  // namespace engine::text
