/*
 * Turns emoji and images made by code into square, numbered layers that a renderer can upload. A
 * request is first looked up under a prefixed key; on a miss the picture is drawn or taken as
 * given, and AddLayer resizes, stores and numbers it. A layer's number is its position in the
 * vector, so it holds until Clear().
 */
#include "engine/render/IconLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/UITextEngine.h"

namespace engine {
namespace {

// Takes the nearest source pixel and stretches to a square: from 256 to 128, x = 5 reads column
// 10. An empty source returns before the loop, where a width of zero would give column -1.
text::Image Resized(const text::Image& src, int size) {
    if (src.Width() == size && src.Height() == size)
        return src;
    text::Image out(size, size);
    if (src.Empty())
        return out;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int sx = std::min(src.Width() - 1, x * src.Width() / size);
            const int sy = std::min(src.Height() - 1, y * src.Height() / size);
            out.Set(x, y, src.At(sx, sy));
        }
    return out;
}

text::Image WhiteDisc(int size) {
    text::Image img(size, size);
    const float c = size * 0.5f, r = size * 0.36f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the disc's edge, negative inside. Alpha falls
            // from 1 to 0 across one pixel, which smooths the edge.
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c) - r;
            const float a = std::clamp(0.5f - d, 0.f, 1.f);
            img.Set(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255.f)});
        }
    return img;
}

}  // namespace

IconLibrary& IconLibrary::Main() {
    static IconLibrary* library = new IconLibrary();
    return *library;
}

// `key` must include the "emoji:" or "picture:" prefix the layer was stored under.
int IconLibrary::Find(std::string_view key) const {
    auto it = byKey_.find(std::string(key));
    return it == byKey_.end() ? -1 : it->second;
}

// Callers try Find() first, because emplace keeps the old number of a key that is already present.
int IconLibrary::AddLayer(std::string key, text::Image image) {
    if (static_cast<int>(layers_.size()) >= kMaxLayers) {
        if (!warnedFull_)
            Log::Warning("icon library is full (" + std::to_string(kMaxLayers) + " layers)");
        warnedFull_ = true;
        return -1;
    }
    layers_.push_back(Resized(image, kLayerSize));
    const int layer = static_cast<int>(layers_.size() - 1);
    byKey_.emplace(std::move(key), layer);
    ++version_;
    return layer;
}

int IconLibrary::Emoji(std::string_view sequence) {
    const std::string key = "emoji:" + std::string(sequence);
    if (int found = Find(key); found >= 0)
        return found;
    text::Image image;
    bool drawn = false;
    if (painter_) {
        drawn = painter_(sequence, kLayerSize, image);
    } else {
        auto rendered = ui::UITextEngine::Get().RenderEmoji(sequence, kLayerSize);
        if (rendered.ok()) {
            image = std::move(rendered).value();
            drawn = true;
        } else {
            Log::Warning("icon '" + std::string(sequence) +
                         "' cannot be drawn: " + rendered.error().message);
        }
    }
    // The disc is stored under the same key, so a failed sequence is not drawn again while that
    // layer exists.
    if (!drawn || image.Empty())
        image = WhiteDisc(kLayerSize);
    return AddLayer(key, std::move(image));
}

int IconLibrary::Picture(std::string_view key, const text::Image& image) {
    const std::string k = "picture:" + std::string(key);
    if (int found = Find(k); found >= 0)
        return found;
    return AddLayer(k, image.Empty() ? text::Image(kLayerSize, kLayerSize) : image);
}

void IconLibrary::Clear() {
    layers_.clear();
    byKey_.clear();
    warnedFull_ = false;
    // Raised rather than reset, so a reader comparing versions sees that the layers changed.
    ++version_;
}

}  // namespace engine
