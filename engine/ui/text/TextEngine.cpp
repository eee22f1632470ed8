/*
 * Wires fonts, shaping, layout, glyph storage and emoji drawing together and forwards each request
 * to the part that does it. A cached layout request is first cleaned of bad sizes, then looked up
 * under the font library's generation, and only a miss reaches the layouter.
 */
#include "engine/ui/text/TextEngine.h"

#include <cmath>

namespace engine::text {
namespace {

float Finite(float value, float fallback) {
    return std::isfinite(value) && value >= 0.0f ? value : fallback;
}

}  // namespace

// fonts_ is declared first, so it is built before the parts that are given a reference to it and
// destroyed after them.
TextEngine::TextEngine(FontLibraryConfig config, size_t cacheCapacity, int atlasPageSize,
                       int atlasMaxPages)
    : fonts_(std::make_unique<FontLibrary>(std::move(config))),
      shaper_(std::make_unique<TextShaper>(*fonts_)),
      layouter_(std::make_unique<TextLayouter>(*fonts_, *shaper_)),
      glyphs_(std::make_unique<GlyphCache>(*fonts_, atlasPageSize, atlasMaxPages)),
      emoji_(std::make_unique<EmojiIcons>(*fonts_, *shaper_)),
      cache_(cacheCapacity) {}

TextParams TextEngine::Sanitised(const TextParams& params) {
    TextParams p = params;
    p.size = Finite(p.size, 0.0f);
    p.maxWidth = Finite(p.maxWidth, 0.0f);
    p.boxHeight = Finite(p.boxHeight, 0.0f);
    p.minSize = Finite(p.minSize, 1.0f);
    // Falls back to 1, since 0 would stack the lines on one spot.
    p.lineSpacing = Finite(p.lineSpacing, 1.0f);
    return p;
}

std::shared_ptr<const TextLayout> TextEngine::Layout(std::string_view text,
                                                     const TextParams& params) {
    // The cleaned copy is both key and input: a NaN does not equal itself, so it would miss on
    // each lookup.
    const TextParams p = Sanitised(params);
    if (auto cached = cache_.Find(text, p, fonts_->Generation())) {
        return cached;
    }
    auto layout = std::make_shared<const TextLayout>(layouter_->Layout(text, p));
    cache_.Store(text, p, fonts_->Generation(), layout);
    return layout;
}

TextLayout TextEngine::LayoutUncached(std::string_view text, const TextParams& params) {
    return layouter_->Layout(text, Sanitised(params));
}

Image TextEngine::RasterizeToImage(const TextLayout& layout, const RasterizeOptions& options) {
    return TextRasterizer::RasterizeToImage(layout, *glyphs_, options);
}

Result<Image> TextEngine::RenderEmoji(std::string_view sequence, int size) {
    return emoji_->Render(sequence, size);
}

}  // namespace engine::text
