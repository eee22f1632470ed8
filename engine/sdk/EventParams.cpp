/*
 * Keeps one entry per key in a vector: the constructor and Merge both add through Set, so a
 * repeated key changes the value but not its position.
 */
#include "engine/sdk/EventParams.h"

#include <algorithm>

namespace engine {

EventParams::EventParams(std::initializer_list<Entry> entries) {
    // An upper bound, since keys may repeat: {a=1, b=2, a=3} ends as a=3, b=2.
    entries_.reserve(entries.size());
    for (const Entry& e : entries)
        Set(e.first, e.second);
}

EventParams& EventParams::Set(std::string_view key, EventValue value) {
    for (Entry& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return *this;
        }
    }
    entries_.emplace_back(std::string(key), std::move(value));
    return *this;
}

const EventValue* EventParams::Find(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

bool EventParams::Remove(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end())
        return false;
    // Later entries move down to keep their order, so pointers from Find and iterators may no
    // longer be valid.
    entries_.erase(it);
    return true;
}

EventParams& EventParams::Merge(const EventParams& other) {
    for (const Entry& e : other.entries_)
        Set(e.first, e.second);
    return *this;
}

}  // namespace engine
