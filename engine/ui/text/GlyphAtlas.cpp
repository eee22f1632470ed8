#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::text {

// Out-of-range settings are clamped rather than refused, and a channel count other than 4 becomes
// 1.
GlyphAtlas::GlyphAtlas(int channels, int pageSize, int maxPages, int padding)
    : channels_(channels == 4 ? 4 : 1),
      pageSize_(std::clamp(pageSize, 16, 8192)),
      maxPages_(std::clamp(maxPages, 1, 256)),
      padding_(std::clamp(padding, 0, 16)) {}

// Reserves padding to the right and below only, and writes x and y only on success. The steps run
// from tight to wasteful: a well-fitting shelf, a new shelf, then any shelf tall enough.
bool GlyphAtlas::Place(Page& page, int width, int height, int& x, int& y) {
    const int w = width + padding_;
    const int h = height + padding_;
    // The shortest shelf that takes the glyph, so tall shelves stay for tall glyphs.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height >= h && shelf.x + w <= pageSize_ &&
            (!best || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    // Limits wasted height: for a padded height of 21 the limit is 21 + 10 + 2 = 33, so a 40-high
    // shelf is passed over while a new one still fits.
    if (best && best->height <= h + h / 2 + 2) {
        x = best->x;
        y = best->y;
        best->x += w;
        return true;
    }
    // Shelves are a little taller than the glyph that opens them.
    const int shelfHeight = std::min(h + (h + 7) / 8, pageSize_);
    // A padded height of 21 opens a shelf of 21 + 3 = 24, leaving room for slightly taller
    // neighbours. The last shelf is trimmed to the page's end, which this test keeps at h or more.
    if (page.nextShelfY + h <= pageSize_ && w <= pageSize_) {
        Shelf shelf;
        shelf.y = page.nextShelfY;
        shelf.height = std::min(shelfHeight, pageSize_ - page.nextShelfY);
        shelf.x = w;
        page.nextShelfY += shelf.height;
        page.shelves.push_back(shelf);
        x = 0;
        y = shelf.y;
        return true;
    }
    // With no height left for a new shelf, wasting some in a tall one beats giving up on the page.
    if (best) {
        x = best->x;
        y = best->y;
        best->x += w;
        return true;
    }
    return false;
}

Result<AtlasSlot> GlyphAtlas::Add(int width, int height, std::span<const uint8_t> pixels) {
    if (width <= 0 || height <= 0) {
        return Error{"GlyphAtlas: empty image"};
    }
    if (!CanHold(width, height)) {
        return Error{"GlyphAtlas: image " + std::to_string(width) + "x" + std::to_string(height) +
                     " is larger than a page"};
    }
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels_);
    if (pixels.size() < rowBytes * static_cast<size_t>(height)) {
        return Error{"GlyphAtlas: pixel data shorter than the image"};
    }
    int x = 0;
    int y = 0;
    int pageIndex = -1;
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (Place(pages_[i], width, height, x, y)) {
            pageIndex = static_cast<int>(i);
            break;
        }
    }
    if (pageIndex < 0) {
        if (static_cast<int>(pages_.size()) >= maxPages_) {
            return Error{"GlyphAtlas: all " + std::to_string(maxPages_) + " pages are full"};
        }
        Page page;
        page.pixels.assign(static_cast<size_t>(pageSize_) * static_cast<size_t>(pageSize_) *
                               static_cast<size_t>(channels_),
                           0);
        pages_.push_back(std::move(page));
        pageIndex = static_cast<int>(pages_.size()) - 1;
        if (!Place(pages_.back(), width, height, x, y)) {
            return Error{"GlyphAtlas: image does not fit an empty page"};
        }
    }
    Page& page = pages_[pageIndex];
    const size_t pitch = static_cast<size_t>(pageSize_) * static_cast<size_t>(channels_);
    for (int row = 0; row < height; ++row) {
        std::memcpy(page.pixels.data() + (static_cast<size_t>(y + row)) * pitch +
                        static_cast<size_t>(x) * static_cast<size_t>(channels_),
                    pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    const AtlasRect rect{x, y, width, height};
    if (!page.isDirty) {
        page.dirty = rect;
        page.isDirty = true;
    } else {
        const int x0 = std::min(page.dirty.x, rect.x);
        const int y0 = std::min(page.dirty.y, rect.y);
        const int x1 = std::max(page.dirty.x + page.dirty.width, rect.x + rect.width);
        const int y1 = std::max(page.dirty.y + page.dirty.height, rect.y + rect.height);
        page.dirty = {x0, y0, x1 - x0, y1 - y0};
    }
    AtlasSlot slot;
    slot.page = pageIndex;
    slot.rect = rect;
    const float size = static_cast<float>(pageSize_);
    slot.uv = {static_cast<float>(x) / size, static_cast<float>(y) / size,
               static_cast<float>(x + width) / size, static_cast<float>(y + height) / size};
    return slot;
}

bool GlyphAtlas::CanHold(int width, int height) const {
    return width > 0 && height > 0 && width + padding_ <= pageSize_ &&
           height + padding_ <= pageSize_;
}

std::optional<AtlasRect> GlyphAtlas::DirtyRect(int page) const {
    if (page < 0 || page >= PageCount() || !pages_[page].isDirty) {
        return std::nullopt;
    }
    return pages_[page].dirty;
}

// Call it after the dirty area has been transferred, since the record of what changed is lost
// here.
void GlyphAtlas::MarkClean(int page) {
    if (page >= 0 && page < PageCount()) {
        pages_[page].isDirty = false;
        pages_[page].dirty = {};
    }
}

// Page numbers start again at 0, so slots handed out earlier must be dropped or they will point at
// other images.
void GlyphAtlas::Clear() {
    pages_.clear();
}

void GlyphAtlas::ClearPage(int page) {
    if (page < 0 || page >= PageCount()) {
        return;
    }
    Page& p = pages_[page];
    std::fill(p.pixels.begin(), p.pixels.end(), uint8_t{0});
    p.shelves.clear();
    p.nextShelfY = 0;
    p.dirty = {0, 0, pageSize_, pageSize_};
    p.isDirty = true;
}

}  // namespace engine::text
