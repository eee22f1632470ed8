/*
 * Keeps finished layouts in a list ordered by last use, with a hash index from each key to its
 * list node. A hit and a store both move the entry to the front, and a store drops entries from
 * the back once the list outgrows its capacity. List and index must change together, since the
 * index holds iterators into the list.
 */
#include "engine/ui/text/TextLayoutCache.h"

#include <functional>

namespace engine::text {
namespace {

void Mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

size_t TextLayoutCache::KeyHash::operator()(const Key& key) const {
    const TextParams& p = key.params;
    size_t seed = std::hash<std::string>()(key.text);
    Mix(seed, std::hash<std::string>()(p.family));
    Mix(seed, std::hash<std::string>()(p.language));
    Mix(seed, std::hash<float>()(p.size));
    Mix(seed, std::hash<float>()(p.maxWidth));
    Mix(seed, std::hash<float>()(p.boxHeight));
    Mix(seed, std::hash<float>()(p.lineSpacing));
    Mix(seed, std::hash<float>()(p.minSize));
    // Packs the switches and enums into separate bit ranges: bold is bit 0, align starts at bit 4,
    // wrap is bit 16. Overlap would only cost collisions, as equality compares the whole key.
    const size_t flags = static_cast<size_t>(p.bold) | static_cast<size_t>(p.italic) << 1 |
                         static_cast<size_t>(p.richText) << 2 |
                         static_cast<size_t>(p.bestFit) << 3 | static_cast<size_t>(p.align) << 4 |
                         static_cast<size_t>(p.verticalAlign) << 8 |
                         static_cast<size_t>(p.direction) << 12 | static_cast<size_t>(p.wrap) << 16;
    Mix(seed, flags);
    Mix(seed, static_cast<size_t>(p.color.r) | static_cast<size_t>(p.color.g) << 8 |
                  static_cast<size_t>(p.color.b) << 16 | static_cast<size_t>(p.color.a) << 24);
    Mix(seed, static_cast<size_t>(key.generation));
    return seed;
}

std::shared_ptr<const TextLayout> TextLayoutCache::Find(std::string_view text,
                                                        const TextParams& params,
                                                        uint64_t fontGeneration) {
    const Key key{std::string(text), params, fontGeneration};
    const auto it = index_.find(key);
    if (it == index_.end()) {
        ++misses_;
        return nullptr;
    }
    ++hits_;
    // splice relinks the node without copying, so the iterator in the index stays valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->layout;
}

void TextLayoutCache::Store(std::string_view text, const TextParams& params,
                            uint64_t fontGeneration, std::shared_ptr<const TextLayout> layout) {
    Key key{std::string(text), params, fontGeneration};
    const auto it = index_.find(key);
    if (it != index_.end()) {
        it->second->layout = std::move(layout);
        entries_.splice(entries_.begin(), entries_, it->second);
        return;
    }
    entries_.push_front(Entry{key, std::move(layout)});
    index_.emplace(std::move(key), entries_.begin());
    while (entries_.size() > capacity_) {
        // The index entry goes first because its key is read from the list node. Capacity is at
        // least 1, so the entry just added survives.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

void TextLayoutCache::Clear() {
    index_.clear();
    entries_.clear();
}

}  // namespace engine::text
