#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/sdk/EventValue.h"

namespace engine {

// An analytics parameter map that keeps the order in which keys were first
// set. Setting a key again replaces its value in place. Small maps only: keys
// are found by a linear walk, which beats hashing at a few dozen entries.
class EventParams {
public:
    using Entry = std::pair<std::string, EventValue>;

    EventParams() = default;
    EventParams(std::initializer_list<Entry> entries);

    EventParams& Set(std::string_view key, EventValue value);
    // Null when the key is absent.
    const EventValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key);
    // Sets every entry of `other`, in its order.
    EventParams& Merge(const EventParams& other);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    void reserve(size_t n) { entries_.reserve(n); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& operator[](size_t i) const { return entries_[i]; }

    friend bool operator==(const EventParams&, const EventParams&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
