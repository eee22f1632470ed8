#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/text/Image.h"

namespace engine {

// Pictures printed on mesh faces (chip icons, reel symbols, the coin's
// stamp), each a layer of one texture array so that pieces with different
// icons still draw together. Layers are kLayerSize square, straight alpha.
// Main thread only.
class IconLibrary {
public:
    static constexpr int kLayerSize = 128;
    static constexpr int kMaxLayers = 64;

    static IconLibrary& Main();

    // The layer showing an emoji sequence (UTF-8) drawn by the UI text
    // engine. The same sequence always gives the same layer. When the emoji
    // cannot be drawn (no colour font, unknown sequence) the layer is a plain
    // white disc and a warning is logged once. -1 when all layers are used.
    int Emoji(std::string_view sequence);
    // A layer from an image made by code under `key` (resized to the layer
    // size); the first image given for a key is kept. -1 when all layers are used.
    int Picture(std::string_view key, const text::Image& image);
    // -1 when `key` has no layer.
    int Find(std::string_view key) const;

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    // Precondition: 0 <= layer < LayerCount().
    const text::Image& Layer(int layer) const { return layers_[static_cast<size_t>(layer)]; }
    // Bumped by every new layer, so the renderer knows to upload.
    uint64_t version() const { return version_; }

    // Replaces how emoji are drawn (tests); null restores the text engine.
    using EmojiPainter = std::function<bool(std::string_view, int size, text::Image& out)>;
    void SetEmojiPainter(EmojiPainter painter) { painter_ = std::move(painter); }
    // Forgets every layer.
    void Clear();

private:
    int AddLayer(std::string key, text::Image image);

    std::vector<text::Image> layers_;
    std::unordered_map<std::string, int> byKey_;
    EmojiPainter painter_;
    uint64_t version_ = 0;
    bool warnedFull_ = false;
};

}  // namespace engine
