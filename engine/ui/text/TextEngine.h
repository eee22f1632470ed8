#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/ui/text/EmojiIcons.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphCache.h"
#include "engine/ui/text/Image.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextLayoutCache.h"
#include "engine/ui/text/TextLayouter.h"
#include "engine/ui/text/TextParams.h"
#include "engine/ui/text/TextRasterizer.h"
#include "engine/ui/text/TextShaper.h"

namespace engine::text {

// The text system in one place: fonts, shaping and layout with a bounded
// cache, glyph atlases and CPU rendering. Main thread only.
class TextEngine {
public:
    explicit TextEngine(FontLibraryConfig config = FontLibrary::DefaultConfig(),
                        size_t cacheCapacity = 512, int atlasPageSize = 1024,
                        int atlasMaxPages = 8);

    // The layout of `text`, from the cache when nothing that shapes it changed.
    // Sizes that are not finite or negative count as 0.
    std::shared_ptr<const TextLayout> Layout(std::string_view text, const TextParams& params);
    // Lays out without reading or filling the cache.
    TextLayout LayoutUncached(std::string_view text, const TextParams& params);

    Image RasterizeToImage(const TextLayout& layout, const RasterizeOptions& options = {});
    // See EmojiIcons::Render.
    Result<Image> RenderEmoji(std::string_view sequence, int size);

    FontLibrary& Fonts() { return *fonts_; }
    GlyphCache& Glyphs() { return *glyphs_; }
    TextLayoutCache& Cache() { return cache_; }
    // Shaping calls made so far: one per paragraph, plus one per wrapped line
    // that had to be shaped again (a word cut, or mixed directions).
    uint64_t ShapeCalls() const { return shaper_->ShapeCalls(); }

private:
    static TextParams Sanitised(const TextParams& params);

    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TextShaper> shaper_;
    std::unique_ptr<TextLayouter> layouter_;
    std::unique_ptr<GlyphCache> glyphs_;
    std::unique_ptr<EmojiIcons> emoji_;
    TextLayoutCache cache_;
};

}  // namespace engine::text
