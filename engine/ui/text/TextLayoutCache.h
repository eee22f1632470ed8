#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextParams.h"

namespace engine::text {

// Laid-out texts by everything that shapes them (text, family, size, style,
// box, alignment, language, ...), keeping the most recently used `capacity`.
class TextLayoutCache {
public:
    explicit TextLayoutCache(size_t capacity = 512) : capacity_(capacity == 0 ? 1 : capacity) {}

    // The cached layout, or null. A hit makes the entry the most recent.
    std::shared_ptr<const TextLayout> Find(std::string_view text, const TextParams& params,
                                           uint64_t fontGeneration);
    // Stores a layout, dropping the least recently used entry when full.
    void Store(std::string_view text, const TextParams& params, uint64_t fontGeneration,
               std::shared_ptr<const TextLayout> layout);
    void Clear();

    size_t Size() const { return entries_.size(); }
    size_t Capacity() const { return capacity_; }
    uint64_t Hits() const { return hits_; }
    uint64_t Misses() const { return misses_; }

private:
    struct Key {
        std::string text;
        TextParams params;
        uint64_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const TextLayout> layout;
    };

    size_t capacity_;
    std::list<Entry> entries_;  // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
};

}  // namespace engine::text
