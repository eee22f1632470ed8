#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Result.h"

namespace engine::text {

struct AtlasRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Texture coordinates, 0..1, origin at the page's top-left, v down.
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

struct AtlasSlot {
    int page = 0;
    AtlasRect rect;
    UvRect uv;
};

// Square pages of glyph images packed on shelves, for upload as textures.
// Each page remembers the rectangle written since it was last marked clean.
class GlyphAtlas {
public:
    // `channels` is 1 (distance fields) or 4 (RGBA). Sizes are clamped to sane ranges.
    GlyphAtlas(int channels, int pageSize = 1024, int maxPages = 8, int padding = 1);

    // Copies a width x height image (rows of width * channels bytes) into free
    // space, opening a new page when needed. Fails when the image is larger
    // than a page, `pixels` is too short, or all pages are full.
    Result<AtlasSlot> Add(int width, int height, std::span<const uint8_t> pixels);
    // Whether a width x height image fits an empty page.
    bool CanHold(int width, int height) const;

    int Channels() const { return channels_; }
    int PageSize() const { return pageSize_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    int MaxPages() const { return maxPages_; }
    // Precondition: 0 <= page < PageCount().
    const std::vector<uint8_t>& PagePixels(int page) const { return pages_[page].pixels; }
    // The area changed since MarkClean, or nothing when the page is clean.
    std::optional<AtlasRect> DirtyRect(int page) const;
    void MarkClean(int page);
    // Drops every page; slots handed out before are void.
    void Clear();
    // Empties one page for new images: its slots handed out before are void.
    // The page is zeroed and wholly dirty, so an uploaded copy is replaced.
    void ClearPage(int page);

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    struct Page {
        std::vector<uint8_t> pixels;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        AtlasRect dirty;
        bool isDirty = false;
    };

    bool Place(Page& page, int width, int height, int& x, int& y);

    int channels_;
    int pageSize_;
    int maxPages_;
    int padding_;
    std::vector<Page> pages_;
};

}  // namespace engine::text
